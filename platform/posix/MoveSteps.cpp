#include "MoveSteps.h"

#include "name_rules/Utf8.h"
#include "platform/posix/MoveJournal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsHardLinkRefusal(int err)
{
    // ENOSYS: a FUSE file system without a link operation.
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS;
}

template <typename F>
void KeepingErrno(F cleanup)
{
    const int saved = errno;
    cleanup();
    errno = saved;
}

std::size_t Utf16Units(const std::string& name)
{
    std::size_t units = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* end = p + name.size();
    while (p < end) {
        char32_t c;
        const std::size_t len = DecodeUtf8(p, end, c);
        // A byte that starts no valid sequence counts as one unit of its own.
        units += len == 4 ? 2 : 1;
        p += len ? len : 1;
    }
    return units;
}

bool IsEmptyFolder(int dirFd, const std::string& name)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Folders cannot be renamed onto a folder that is not empty anyway; the
    // rename refuses it, so this only spares a pointless attempt.
    struct stat st {};
    const bool empty = ::fstat(fd, &st) == 0 && st.st_nlink <= 2;
    ::close(fd);
    return empty;
}

// Reserves `to` with a file that holds the token, so that the plain rename
// can replace nothing but that placeholder; read back right before the
// rename, since nothing stops another program from writing into it or
// renaming its own file onto it. A folder needs an empty folder, told by its
// inode (folders are moved only by a single command, never by a walk).
bool PlaceholderStep(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
                     const std::string& to, bool isDir)
{
    const int toDir = folder.Fd();
    // Recovery tells an empty placeholder from another program's empty file
    // by this note alone: no note on the disk, no placeholder.
    if (!MoveJournal::NotePlaceholder(token, to)) {
        JournalUnwritable(errno);
        return false;
    }
    // Taken meanwhile: the note is withdrawn, and where even that cannot be
    // written the move fails for the journal.
    const auto retract = [&] {
        const int saved = errno;
        if (MoveJournal::RetractPlaceholder(token, to))
            errno = saved;
        else
            JournalUnwritable(errno);
    };
    struct stat made {};
    if (isDir) {
        if (::mkdirat(toDir, to.c_str(), 0700) != 0) {
            retract();
            return false;
        }
        struct stat now {};
        if (!StatAt(toDir, to, made) || !StatAt(toDir, to, now) || !SameFile(made, now)) {
            errno = EEXIST;
            return false;
        }
    } else {
        const int fd = ::openat(toDir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Another program's file, which may be empty for a moment yet.
            retract();
            return false;
        }
        const bool written = ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
        ::close(fd);
        if (!written) {
            KeepingErrno([&] {
                if (IsOurPlaceholder(toDir, to, token, true))
                    ::unlinkat(toDir, to.c_str(), 0);
            });
            return false;
        }
        if (!IsOurPlaceholder(toDir, to, token, false)) {
            errno = EEXIST;
            return false;
        }
    }
    if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0)
        return true;
    KeepingErrno([&] {
        if (isDir ? IsEmptyFolder(toDir, to) : IsOurPlaceholder(toDir, to, token, false))
            ::unlinkat(toDir, to.c_str(), isDir ? AT_REMOVEDIR : 0);
    });
    return false;
}

} // namespace

bool StatAt(int dirFd, const std::string& name, struct stat& st)
{
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Checked here rather than left to the file system: fuse2fs (1.47) corrupts
// its folder when asked to link a name over 255 bytes.
bool NameFits(const OpenFolder& folder, const std::string& name)
{
    if (folder.Facts().count == VolumeFacts::NameCount::Utf16Units)
        return Utf16Units(name) <= 255;
    return name.size() <= NAME_MAX;
}

bool IsOurPlaceholder(int dirFd, const std::string& name, const std::string& token, bool mayBeEmpty)
{
    // Never blocks on a FIFO, never follows a link, reads one token's worth.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ours = false;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ours = mayBeEmpty && st.st_nlink <= 2;
        } else if (S_ISREG(st.st_mode)) {
            if (st.st_size == 0) {
                ours = mayBeEmpty;
            } else if (static_cast<std::size_t>(st.st_size) == token.size()) {
                char buf[64] = {};
                ours = ::pread(fd, buf, sizeof buf, 0) == static_cast<ssize_t>(token.size())
                    && token.compare(0, token.size(), buf, token.size()) == 0;
            }
        }
    }
    ::close(fd);
    return ours;
}

void JournalUnwritable(int cause)
{
    std::fprintf(stderr, "korvalo: cannot write the move journal in %s: %s\n", MoveJournal::StateFolder().c_str(),
                 std::strerror(cause));
    errno = MoveJournalUnwritable;
}

bool Land(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
          const std::string& to)
{
    VolumeFacts& facts = folder.Facts();
    const int toDir = folder.Fd();
    if (!facts.noRename2) {
        if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // EINVAL/ENOSYS: the file system or kernel has no RENAME_NOREPLACE.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        facts.noRename2 = true;
    }
    if (facts.link >= 0) {
        if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
            facts.link = 1;
            struct stat a {}, b {};
            if (StatAt(fromDir, from, a) && StatAt(toDir, to, b) && SameFile(a, b))
                ::unlinkat(fromDir, from.c_str(), 0);
            return true;
        }
        if (!IsHardLinkRefusal(errno))
            return false;
    }
    struct stat st {};
    if (!StatAt(fromDir, from, st))
        return false;
    // A folder cannot be linked anywhere; only a refused file says the volume has no links.
    if (facts.link == 0 && !S_ISDIR(st.st_mode))
        facts.link = -1;
    return PlaceholderStep(folder, token, fromDir, from, to, S_ISDIR(st.st_mode));
}
