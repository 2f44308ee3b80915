/*
 * Makes a file under a temporary name and moves it to its final one inside the same folder, so a
 * reader of the final name meets finished content if writing and flushing come before Name. Two
 * flags, made and named, tell the destructor whether a temporary is left to remove. Every step
 * works relative to the caller's folder descriptor, which must stay open as long as the object.
 * Temporaries whose process died before the destructor ran are left to the static sweep, which
 * judges them by modification time.
 */
#include "AtomicFile.h"

#include "platform/posix/DirStream.h"
#include "platform/posix/StateFolderAccess.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view TempStart = "new-";
constexpr std::string_view TempEnd = ".tmp";

bool IsWholeTempName(std::string_view name)
{
    return AtomicFile::StartsTemp(name) && name.size() > TempEnd.size()
        && name.substr(name.size() - TempEnd.size()) == TempEnd;
}

// Gives the temporary file its name, never onto an existing one: renameat2
// where the file system has it, else a second link. A file system with
// neither gets a plain rename; the names are made unique for that.
bool NameWithoutReplacing(int folder, const std::string& temp, const std::string& name)
{
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only "flag not supported" and "no such call" lead on to the link; any other error, EEXIST
    // among them, is the answer, with errno left for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // linkat fails when the name exists, even if it appeared a moment ago, so this way replaces
    // nothing either.
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;
    struct stat st {};
    // Not following links makes a dangling link count as a taken name.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
}

// A temporary whose maker still holds its lock is being made into a file
// right now, however old it looks.
void RemoveIfUnlocked(int folderFd, const std::string& name, long long maxAgeSeconds)
{
    const int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // The lock is held until the close, past the removal. With a limit of 3600, a file modified at
    // 1000 goes from 4601 on.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_mtime + maxAgeSeconds < std::time(nullptr))
        ::unlinkat(folderFd, name.c_str(), 0);
    ::close(fd);
}

void RemoveIfRegular(int folderFd, const std::string& name, long long before)
{
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
        && static_cast<long long>(st.st_mtim.tv_sec) < before)
        ::unlinkat(folderFd, name.c_str(), 0);
}

} // namespace

AtomicFile::AtomicFile(int folderFd, std::string tempName, int access)
    : m_folderFd(folderFd)
    , m_name(std::move(tempName))
    , m_fd(::openat(folderFd, m_name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600))
    , m_made(m_fd >= 0)
{
}

AtomicFile::~AtomicFile()
{
    const int saved = errno;
    // m_fd cannot tell this, being -1 after Close or Release. A temporary that O_EXCL found
    // already there is another writer's and stays.
    if (m_made && !m_named)
        ::unlinkat(m_folderFd, m_name.c_str(), 0);
    Close();
    errno = saved;
}

bool AtomicFile::Lock()
{
    // flock belongs to the open file, not its name, so it outlasts the renaming and Release.
    return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

bool AtomicFile::Write(std::string_view bytes)
{
    return WriteAll(m_fd, bytes);
}

bool AtomicFile::SyncData()
{
    return ::fdatasync(m_fd) == 0;
}

bool AtomicFile::Sync()
{
    return ::fsync(m_fd) == 0;
}

void AtomicFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Lets the destructor call Close again without closing a reused descriptor number.
    m_fd = -1;
}

bool AtomicFile::Name(const std::string& name, Naming naming)
{
    m_named = naming == Naming::NoReplace
        ? NameWithoutReplacing(m_folderFd, m_name, name)
        : ::renameat(m_folderFd, m_name.c_str(), m_folderFd, name.c_str()) == 0;
    return m_named;
}

int AtomicFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::string AtomicFile::TempName(std::string_view unique)
{
    return std::string(TempStart) + std::string(unique) + std::string(TempEnd);
}

bool AtomicFile::StartsTemp(std::string_view name)
{
    return name.substr(0, TempStart.size()) == TempStart;
}

bool AtomicFile::SweepTakes(std::string_view name, Sweep sweep)
{
    // "new-5" is taken only when wholeName is off, "new-5.tmp" either way.
    return sweep.wholeName ? IsWholeTempName(name) : StartsTemp(name);
}

void AtomicFile::RemoveIfStale(int folderFd, const std::string& name, long long maxAgeSeconds, Sweep sweep)
{
    if (!SweepTakes(name, sweep))
        return;
    if (sweep.skipLocked)
        RemoveIfUnlocked(folderFd, name, maxAgeSeconds);
    else
        RemoveIfRegular(folderFd, name, static_cast<long long>(::time(nullptr)) - maxAgeSeconds);
}

void AtomicFile::RemoveStale(int folderFd, long long maxAgeSeconds, Sweep sweep)
{
    DirStream dir(folderFd);
    const long long now = static_cast<long long>(::time(nullptr));
    while (const dirent* entry = dir.Next()) {
        const std::string name = entry->d_name;
        if (!SweepTakes(name, sweep))
            continue;
        if (sweep.skipLocked)
            RemoveIfUnlocked(folderFd, name, maxAgeSeconds);
        else
            RemoveIfRegular(folderFd, name, now - maxAgeSeconds);
    }
}

bool AtomicFile::SetAside(int folderFd, const std::string& name)
{
    // An earlier file set aside under the same name is replaced.
    return ::renameat(folderFd, name.c_str(), folderFd, (name + ".unreadable").c_str()) == 0;
}
