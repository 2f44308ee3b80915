/*
 * Keeps small state files in sub folders of one per-user folder, reached through directory
 * descriptors. The operations on a sub folder start with OpenStateSubFolder, which finds the place
 * from the environment, makes missing folders and checks owner and mode, then hands back a
 * descriptor for the *at() calls. Writers fill a temporary and rename it into place, so readers
 * meet whole files. A file's lock lives as long as the descriptor that Lock holds, and Busy probes
 * it from outside.
 */
#include "platform/StateFiles.h"

#include "name_rules/NameRules.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/StateFolderAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries the deepest folder first and climbs only on ENOENT. With /home/u/.local missing,
// /home/u/.local/state/korvalo fails twice on the way up, then .local, state and korvalo are made
// as the recursion returns. EEXIST counts as success, since another process may have made the
// folder meanwhile.
bool MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    return MakeFolder(path.substr(0, slash)) && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

// Only a real folder of this user, closed to others, is used.
int Checked(int fd)
{
    if (fd < 0)
        return -1;
    struct stat st {};
    // The mask 077 covers all group and other bits: 0755 leaves 055 and is tightened to 0700
    // below, while 0700 leaves 0 and passes at once.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (st.st_uid == ::geteuid() && ::fchmod(fd, 0700) == 0)
            return fd;
        ::close(fd);
        // Set after close(), which may change errno itself.
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Closes its descriptor on every way out of a scope; -1 is a legal value, so a failed open can be
// stored first and tested after.
struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string TempName()
{
    unsigned long long r = 0;
    if (::getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r))
        r = static_cast<unsigned long long>(::getpid()) * 2654435761ULL ^ static_cast<unsigned long long>(std::rand());
    return AtomicFile::TempName(std::to_string(r));
}

} // namespace

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take only part of the text; the rest goes out in the next round.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int OpenStateFolder()
{
    const std::string path = StateFiles::Folder();
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (!MakeFolder(path))
        return -1;
    // MakeFolder also accepts a plain file or symlink under the name; O_DIRECTORY and O_NOFOLLOW
    // refuse those here.
    return Checked(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

int OpenStateSubFolder(const char* sub)
{
    const Fd state{OpenStateFolder()};
    if (state.fd < 0)
        return -1;
    if (::mkdirat(state.fd, sub, 0700) != 0 && errno != EEXIST)
        return -1;
    // Opened relative to the checked state folder, not by path, so both steps concern the same
    // folder even if it is renamed meanwhile.
    return Checked(::openat(state.fd, sub, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

namespace StateFiles {

std::string Folder()
{
    // A relative or empty value is passed over and HOME is tried next.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/korvalo";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/korvalo";
    return {};
}

bool WriteDurably(const std::string& sub, const std::string& name, const std::string& bytes, Lock* lock)
{
    if (!IsPlainName(name))
        return false;
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    if (folder.fd < 0)
        return false;
    AtomicFile file(folder.fd, TempName(), O_WRONLY);
    if (!file.IsOpen())
        return false;
    // One write for the whole text, one flush, and a no-replace rename: a
    // file under its name is always complete. The lock is taken before the
    // name is given, so that no reader finds the file unlocked.
    if ((lock && !file.Lock()) || !file.Write(bytes) || !file.Sync()
        || !file.Name(name, AtomicFile::Naming::NoReplace))
        return false;
    ::fsync(folder.fd);
    // The descriptor moves into lock instead of being closed with file, since closing it would end
    // the lock.
    if (lock)
        lock->Take(file.Release());
    return true;
}

bool Usable(const std::string& sub)
{
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    if (folder.fd < 0)
        return false;
    // Never named: the temporary goes again with the probe.
    AtomicFile probe(folder.fd, TempName(), O_WRONLY);
    // Real bytes are written because a full volume can still let an empty file be made.
    return probe.IsOpen() && probe.Write(std::string(4096, '\n'));
}

bool Busy(const std::string& sub, const std::string& name)
{
    if (!IsPlainName(name))
        return false;
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    if (folder.fd < 0)
        return false;
    const Fd file{::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    // A shared lock is refused only while someone holds an exclusive one, so two probes at once
    // don't report each other. A lock gained here ends when file closes.
    return file.fd >= 0 && ::flock(file.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Closing the file ends its lock.
void Lock::Release()
{
    if (m_handle != -1)
        ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

namespace {

Reading ReadFile(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes,
                 bool whole)
{
    if (!IsPlainName(name))
        return Reading::Failed;
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    if (folder.fd < 0)
        return Reading::Failed;
    // O_NONBLOCK: a pipe put here must not hang the program in open().
    const Fd file{::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    // With O_NOFOLLOW, ELOOP means the name itself is a symlink.
    if (file.fd < 0)
        return errno == ENOENT ? Reading::Missing : errno == ELOOP ? Reading::NotAFile : Reading::Failed;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return Reading::Failed;
    if (!S_ISREG(st.st_mode))
        return Reading::NotAFile;
    // A file of exactly maxBytes still passes. ReadStart skips this test and gets the beginning:
    // from 5000 bytes with a count of 4096, the first 4096.
    if (whole && static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Reading::TooBig;
    const auto size = static_cast<std::size_t>(st.st_size);
    bytes.assign(size < maxBytes ? size : maxBytes, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file became shorter after fstat, so the promised bytes can't be had. An
        // empty file never enters the loop and reads as empty.
        if (n <= 0)
            return Reading::Failed;
        got += static_cast<std::size_t>(n);
    }
    return Reading::Read;
}

} // namespace

Reading Read(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes)
{
    return ReadFile(sub, name, bytes, maxBytes, true);
}

Reading ReadStart(const std::string& sub, const std::string& name, std::string& bytes, std::size_t count)
{
    return ReadFile(sub, name, bytes, count, false);
}

std::vector<std::string> List(const std::string& sub)
{
    std::vector<std::string> names;
    // A bare int, not Fd: after fdopendir succeeds, closedir closes the descriptor, and a second
    // close could hit an unrelated file.
    const int fd = OpenStateSubFolder(sub.c_str());
    if (fd < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || AtomicFile::StartsTemp(name))
            continue;
        names.push_back(name);
    }
    return names;
}

bool Remove(const std::string& sub, const std::string& name)
{
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    return folder.fd >= 0 && IsPlainName(name) && ::unlinkat(folder.fd, name.c_str(), 0) == 0;
}

void RemoveStaleTemporaries(const std::string& sub, long long maxAgeSeconds)
{
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    if (folder.fd >= 0)
        AtomicFile::RemoveStale(folder.fd, maxAgeSeconds, {});
}

bool SetAside(const std::string& sub, const std::string& name)
{
    const Fd folder{OpenStateSubFolder(sub.c_str())};
    return folder.fd >= 0 && IsPlainName(name) && AtomicFile::SetAside(folder.fd, name);
}

} // namespace StateFiles
