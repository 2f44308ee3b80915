#include "OpenFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenFolder::OpenFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) != 0) {
        const int saved = errno;
        ::close(fd_);
        fd_ = -1;
        errno = saved;
    }
    device_ = st.st_dev;
}

// Keeps errno: a failed move's reason outlives the folder it failed in.
OpenFolder::~OpenFolder()
{
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
}
