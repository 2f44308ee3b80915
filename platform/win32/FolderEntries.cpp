#include "platform/FolderEntries.h"

#include "platform/PlatformErrors.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>

namespace {

// The report's text for a drive without a medium is the one its users know.
[[noreturn]] void ThrowListingError(DWORD error)
{
    if (error == ERROR_NOT_READY)
        throw EInOutError(21);
    throw EInOutError(ErrnoFromWin32(error));
}

// Windows: hidden and system entries are left out, as Explorer leaves them
// out by default. With folders given, the folders beside the files.
NameTable Read(const std::string& folder, EntryKind kind, NameTable* folders)
{
    std::wstring pattern;
    if (!WidePath(folder, pattern))
        throw EInOutError(EINVAL);
    if (pattern.empty() || pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    NameTable names;
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // An empty drive root has not even "." to list.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return names;
        ThrowListingError(error);
    }
    const bool wantFolders = kind != EntryKind::File;
    // Junctions and folder links are not entered by a walk down a tree.
    const DWORD refused = kind == EntryKind::OwnFolder ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
    do {
        const DWORD attributes = data.dwFileAttributes;
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L".." || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == wantFolders && (attributes & refused) == 0)
            names.Append(NarrowName(name));
        else if (folders && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folders->Append(NarrowName(name));
    } while (FindNextFileW(find, &data));
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        ThrowListingError(error);
    return names;
}

} // namespace

NameTable ReadEntries(const std::string& folder, EntryKind kind)
{
    return Read(folder, kind, nullptr);
}

NameTable ReadFilesAndFolders(const std::string& folder, NameTable& folders)
{
    folders = NameTable();
    return Read(folder, EntryKind::File, &folders);
}

bool EntryHidden(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

bool NameHandedOverLossily(std::string_view name)
{
    // NarrowName writes U+FFFD as these bytes, the one spelling WideName takes.
    return name.find("\xEF\xBF\xBD") != std::string_view::npos;
}
