#include "platform/FolderCheck.h"

#include "platform/FolderPaths.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>

int VolumeErrorCause(int errnoValue)
{
    const bool volume = errnoValue == EROFS || errnoValue == EIO || errnoValue == ENODEV || errnoValue == ENXIO;
    return volume ? errnoValue : 0;
}

// A folder removed while its handle is open stays as a pending deletion
// until the last handle closes; its path no longer opens.
bool FolderRemoved(const OpenFolder& folder)
{
    FILE_STANDARD_INFO info {};
    if (GetFileInformationByHandleEx(folder.Handle(), FileStandardInfo, &info, sizeof info) && info.DeletePending)
        return true;
    const DWORD attributes = GetFileAttributesW(folder.WidePath().c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderMissing(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        return true;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Access denied on Windows is as often about one file (open elsewhere, read
// only, its own access list) as about the folder: it stays the file's.
int FolderWritesRefused(const OpenFolder&, int)
{
    return 0;
}

int FolderWritesRefused(const std::string&, int)
{
    return 0;
}

FolderAccess CheckFolderAccess(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        return FolderAccess::Missing;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED ? FolderAccess::NotReadable : FolderAccess::Missing;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FolderAccess::NotFolder;
    // The first entry shows whether the folder can be listed; an empty folder
    // has none, which is no fault.
    wide += wide.back() == L'\\' ? L"*" : L"\\*";
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FolderAccess::Readable : FolderAccess::NotReadable;
    FindClose(find);
    return FolderAccess::Readable;
}

std::string ResolveFolder(const std::string& path, const std::string& base)
{
    // The system itself drops "name\.." from a path before any folder is looked at.
    return NormalizeFolder(path, base);
}
