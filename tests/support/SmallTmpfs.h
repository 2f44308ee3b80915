#pragma once
// A state folder on a volume of a few pages (tmpfs of the given size), for
// the tests of a plan or a journal that does not fit. Needs root; otherwise
// skipReason() says why. Unmounted when it goes away.
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs {
public:
    SmallTmpfs(const std::string& at, const std::string& size) : m_at(at)
    {
        if (::geteuid() != 0) {
            m_skipReason = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0700").c_str()) != 0)
            m_skipReason = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (m_skipReason.isEmpty())
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool ok() const { return m_skipReason.isEmpty(); }
    const QString& skipReason() const { return m_skipReason; }

    // Takes up every byte still free, so that no write finds room.
    bool Fill() const
    {
        const int fd = ::open((m_at + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string page(4096, 'x');
        bool full = false;
        while (!full) {
            const ssize_t n = ::write(fd, page.data(), page.size());
            full = n < 0 && errno == ENOSPC;
            if (n < 0 && !full && errno != EINTR)
                break;
        }
        ::close(fd);
        return full;
    }

    // Takes no more writes at all, as a volume remounted read-only.
    bool ReadOnly() const
    {
        return ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_at;
    QString m_skipReason;
};
