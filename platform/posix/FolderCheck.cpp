#include "platform/FolderCheck.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int VolumeErrorCause(int errnoValue)
{
    switch (errnoValue) {
    case EROFS:
    case ENOTCONN:
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOLCK: // the journal's, which every further move on the volume needs
        return errnoValue;
    case ESTALE:
        return ENOENT;
    default:
        return 0;
    }
}

bool FolderRemoved(const OpenFolder& folder)
{
    struct stat st {};
    return ::fstat(folder.Fd(), &st) != 0 || st.st_nlink == 0;
}

bool FolderMissing(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0;
}

FolderAccess CheckFolderAccess(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == EACCES ? FolderAccess::NotReadable : FolderAccess::Missing;
    if (!S_ISDIR(st.st_mode))
        return FolderAccess::NotFolder;
    // Listing needs read, and looking at the entries needs search permission.
    return ::access(path.c_str(), R_OK | X_OK) == 0 ? FolderAccess::Readable : FolderAccess::NotReadable;
}
