#include "platform/OpenFolder.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>

// The handle denies deletion: while a command holds the folder, no program
// can rename it or put another folder (or a junction) in its place, so the
// moves by its path stay in the folder that was checked.
OpenFolder::OpenFolder(const std::string& path)
{
    if (!::WidePath(path, m_path))
        return;
    HANDLE handle = CreateFileW(m_path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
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
    m_handle = handle;
    m_identity.fsid = info.dwVolumeSerialNumber;
    m_identity.ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // What the volume says it is: its GUID path ("\\?\Volume{...}\") and
    // serial number; and the folder's path from the volume's root.
    wchar_t mountPoint[MAX_PATH + 1] = {};
    wchar_t guid[64] = {};
    if (GetVolumePathNameW(m_path.c_str(), mountPoint, MAX_PATH + 1)
        && GetVolumeNameForVolumeMountPointW(mountPoint, guid, 64)) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "%08lX", static_cast<unsigned long>(info.dwVolumeSerialNumber));
        m_identity.volume = NarrowName(guid) + ' ' + serial;
    }
    std::wstring inVolume(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, inVolume.data(), static_cast<DWORD>(inVolume.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
    if (length > 0 && length < inVolume.size()) {
        inVolume.resize(length);
        m_identity.path = NarrowName(inVolume, true);
    }
}

// The serial number and the file index, and the volume's GUID path where
// both know it (wine and some network drives tell none).
bool SameFolder(const FolderIdentity& recorded, const FolderIdentity& now)
{
    return recorded.fsid == now.fsid && recorded.ino == now.ino
        && (recorded.volume.empty() || now.volume.empty() || recorded.volume == now.volume);
}

// Keeps errno: a failed move's reason outlives the folder it failed in.
OpenFolder::~OpenFolder()
{
    if (m_handle) {
        const int saved = errno;
        CloseHandle(m_handle);
        errno = saved;
    }
}
