/*
 * Reopens "." relative to the given descriptor and hands the result to a DIR stream, which closes
 * it in the destructor.
 */
#include "DirStream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

DirStream::DirStream(int folderFd)
{
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    m_dir = ::fdopendir(fd);
    if (!m_dir) {
        // fdopendir() takes over the descriptor only on success.
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
}

DirStream::~DirStream()
{
    if (m_dir)
        ::closedir(m_dir);
}
