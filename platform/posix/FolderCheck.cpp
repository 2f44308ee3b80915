#include "FolderCheck.h"

#include <cerrno>
#include <sys/stat.h>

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
