#include "OpenFolder.h"

#include "WideNames.h"

#include <windows.h>

#include <cerrno>

// The handle denies deletion: while a command holds the folder, no program
// can rename it or put another folder (or a junction) in its place, so the
// moves by its path stay in the folder that was checked.
OpenFolder::OpenFolder(const std::string& path)
{
    if (!::WidePath(path, path_))
        return;
    HANDLE handle = CreateFileW(path_.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        CloseHandle(handle);
        return;
    }
    handle_ = handle;
    identity_.fsid = info.dwVolumeSerialNumber;
    identity_.ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

bool SameFolder(const FolderIdentity& recorded, const FolderIdentity& now)
{
    return recorded.fsid == now.fsid && recorded.ino == now.ino;
}

// Keeps errno: a failed move's reason outlives the folder it failed in.
OpenFolder::~OpenFolder()
{
    if (handle_) {
        const int saved = errno;
        CloseHandle(handle_);
        errno = saved;
    }
}
