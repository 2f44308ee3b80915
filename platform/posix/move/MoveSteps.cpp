#include "MoveSteps.h"

#include "name_rules/Utf8.h"
#include "platform/posix/DirStream.h"
#include "platform/posix/move/MoveJournal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <dirent.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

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

// Whether the placeholder open as fd holds the token alone. Read through
// the descriptor it was made with, so it is the very file, even once the
// rename has taken its name.
bool HoldsToken(int fd, const std::string& token)
{
    char buf[64] = {};
    return ::pread(fd, buf, sizeof buf, 0) == static_cast<ssize_t>(token.size())
        && token.compare(0, token.size(), buf, token.size()) == 0;
}

// Whether `name` still stands for the file open as fd (another program may
// have renamed its own file onto it). Told from what the kernel holds, with
// no round trip to a FUSE daemon: fd keeps its node, and so its number.
bool StillNamed(int dirFd, const std::string& name, const struct statx& made)
{
    struct statx now {};
    return ::statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_INO, &now) == 0
        && now.stx_ino == made.stx_ino && now.stx_dev_major == made.stx_dev_major
        && now.stx_dev_minor == made.stx_dev_minor;
}

enum class Lease { Held, Taken, None };

// A write lease on the new placeholder: from then on another program that
// opens it waits in open() until the lease goes (with fd, or released), and
// the lease shows that it waits, before it can write a byte. Taken: another
// program has it open already (for writing; or at all, where the kernel
// counts readers too). None: the volume, kernel or owner gives no lease.
// A lease that is broken signals its holder, with SIGIO (which ends a
// process) unless told another signal: SIGURG, ignored where nobody handles
// it.
Lease TakeLease(int fd)
{
    struct sigaction urgent {};
    if (::sigaction(SIGURG, nullptr, &urgent) != 0 || (urgent.sa_flags & SA_SIGINFO) != 0
        || (urgent.sa_handler != SIG_DFL && urgent.sa_handler != SIG_IGN))
        return Lease::None;
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return Lease::None;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return Lease::Held;
    return errno == EAGAIN ? Lease::Taken : Lease::None;
}

// Another program waits to open the leased file for writing (a reader
// waiting asks for a read lease, and reads only).
bool WriterWaits(int fd)
{
    return ::fcntl(fd, F_GETLEASE) == F_UNLCK;
}

// Where no lease shows who opens the placeholder, inotify on the open file
// does, once the open is done. One instance for all of the process's
// landings, one landing at a time (watchMutex): closing an instance waits
// for the kernel to retire its watches, milliseconds at a time.
std::mutex watchMutex;

int Watcher()
{
    static const int watcher = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    return watcher;
}

// Events of watches gone, left in the queue.
void DropEvents()
{
    alignas(inotify_event) char buf[4096];
    while (::read(Watcher(), buf, sizeof buf) > 0) {
    }
}

// A watch of the file's opens and closes (watchMutex held), or -1.
int WatchOpens(int fd)
{
    if (Watcher() < 0)
        return -1;
    DropEvents();
    return ::inotify_add_watch(Watcher(), ("/proc/self/fd/" + std::to_string(fd)).c_str(), IN_OPEN | IN_CLOSE);
}

void Unwatch(int& watch)
{
    if (watch >= 0)
        ::inotify_rm_watch(Watcher(), watch);
    watch = -1;
}

// Waits (a while, not for ever) until every program seen opening the watched
// file has closed it again, so that what it writes is there to be checked;
// with anOpen, until one has opened it, too. Nothing to wait for, it costs
// one read.
void WaitForCloses(int watch, int timeoutMs, bool anOpen = false)
{
    int open = 0;
    bool opened = false;
    int waited = 0;
    for (;;) {
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(Watcher(), buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
                if (event->wd == watch) {
                    opened = opened || (event->mask & IN_OPEN) != 0;
                    open += (event->mask & IN_OPEN) ? 1 : 0;
                    open -= (event->mask & IN_CLOSE) ? 1 : 0;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if ((open <= 0 && (opened || !anOpen)) || waited >= timeoutMs)
            return;
        pollfd ready{Watcher(), POLLIN, 0};
        ::poll(&ready, 1, 10);
        waited += 10;
    }
}

// The entry that was landed, by what the volume keeps of it (FUSE exFAT
// numbers files anew at each lookup).
bool LooksLikeLanded(int dirFd, const std::string& name, const struct stat& landed)
{
    struct stat now {};
    return StatAt(dirFd, name, now) && (now.st_mode & S_IFMT) == (landed.st_mode & S_IFMT)
        && now.st_size == landed.st_size && now.st_mtim.tv_sec == landed.st_mtim.tv_sec
        && now.st_mtim.tv_nsec == landed.st_mtim.tv_nsec;
}

// Lets the program that waits to open the replaced placeholder go on, and
// waits (a while, not for ever) until it has closed it again.
void LetWriterFinish(int fd)
{
    // Watched before it is let go, so that an open and close at once are seen.
    const std::lock_guard watching(watchMutex);
    int watch = WatchOpens(fd);
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    if (watch >= 0)
        WaitForCloses(watch, 500, true);
    Unwatch(watch);
}

// Copies what the replaced placeholder holds into out, less the token
// where it still stands in front. False where the copy was not written whole.
bool CopyOut(int fromFd, const std::string& token, int out)
{
    char buf[64 * 1024];
    off_t at = 0;
    if (::pread(fromFd, buf, token.size(), 0) == static_cast<ssize_t>(token.size())
        && token.compare(0, token.size(), buf, token.size()) == 0)
        at = static_cast<off_t>(token.size());
    bool whole = true;
    for (;;) {
        const ssize_t n = ::pread(fromFd, buf, sizeof buf, at);
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        if (::write(out, buf, std::size_t(n)) != n) {
            whole = false;
            break;
        }
        at += n;
    }
    return ::close(out) == 0 && whole;
}

int CreateExclusive(int dirFd, const std::string& name)
{
    return ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Another program opened the placeholder for writing and the rename replaced
// it all the same, so what it writes goes into a file under no name, held
// by fd (and by that program). The move gives way as if that program had
// come first: the entry goes back to `from`, and the new name gets a copy of
// what the other program wrote. Where the entry cannot be taken back, it
// stays landed and the copy goes beside it. Either way stderr tells where
// the bytes are; what that program writes after the copy is not in it.
// A program still waiting on the lease goes on here, and is given a moment
// to finish. False (EEXIST) when the entry went back.
bool GiveWay(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
             const std::string& to, const struct stat& landed, int fd, bool leased)
{
    const int toDir = folder.Fd();
    // The name `from` was this move's own a moment ago; what the new name
    // holds must still look like what landed there.
    const bool back = LooksLikeLanded(toDir, to, landed) && ::renameat(toDir, to.c_str(), fromDir, from.c_str()) == 0;
    int out = -1;
    std::string keptAs;
    if (back) {
        // The copy under the new name is no placeholder, even while empty.
        if (!MoveJournal::RetractPlaceholder(token, to))
            JournalUnwritable(errno);
        out = CreateExclusive(toDir, to);
        if (out >= 0)
            keptAs = to;
    }
    if (out < 0) {
        keptAs = to + "~" + token.substr(0, 8);
        if (!NameFits(folder, keptAs))
            keptAs = token;
        out = CreateExclusive(toDir, keptAs);
    }
    if (leased)
        LetWriterFinish(fd);
    const bool kept = out >= 0 && CopyOut(fd, token, out);
    const int saved = errno;
    ::close(fd);
    if (!kept)
        std::fprintf(stderr, "korvalo: another program opened %s for writing while a file was landing there, and "
                             "what it wrote could not be kept: %s\n",
                     to.c_str(), std::strerror(saved));
    else
        std::fprintf(stderr, "korvalo: another program opened %s for writing while a file was landing there; what "
                             "it wrote is kept as %s%s\n",
                     to.c_str(), keptAs.c_str(), back ? ", and the file was not renamed" : "");
    if (!back)
        return true;
    errno = EEXIST;
    return false;
}

// Withdraws the note of a placeholder that was not made after all (the name
// was taken meanwhile); where even that cannot be written the move fails for
// the journal.
void Retract(const std::string& token, const std::string& to)
{
    const int saved = errno;
    if (MoveJournal::RetractPlaceholder(token, to))
        errno = saved;
    else
        JournalUnwritable(errno);
}

// Closes the placeholder open as fd and removes it where it is still ours,
// errno kept.
void DropPlaceholder(int fd, int toDir, const std::string& to, const std::string& token, bool mayBeEmpty)
{
    KeepingErrno([&] {
        ::close(fd);
        if (IsOurPlaceholder(toDir, to, token, mayBeEmpty))
            ::unlinkat(toDir, to.c_str(), 0);
    });
}

// A folder's placeholder is an empty folder, told by its inode (folders are
// moved only by a single command, never by a walk).
bool FolderPlaceholderStep(int toDir, const std::string& token, int fromDir, const std::string& from,
                           const std::string& to)
{
    struct stat made {}, now {};
    if (::mkdirat(toDir, to.c_str(), 0700) != 0) {
        Retract(token, to);
        return false;
    }
    if (!StatAt(toDir, to, made) || !StatAt(toDir, to, now) || !SameFile(made, now)) {
        errno = EEXIST;
        return false;
    }
    if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0)
        return true;
    KeepingErrno([&] {
        if (IsEmptyFolder(toDir, to))
            ::unlinkat(toDir, to.c_str(), AT_REMOVEDIR);
    });
    return false;
}

enum class Readiness { Ready, Yield, Failed };

// Makes the new placeholder file open as fd hold the token, leased where the
// volume allows (leased). Yield: another program has it, or what it holds, by
// now. Failed: it is gone again, errno set.
Readiness ReadyPlaceholder(int fd, int toDir, const std::string& to, const std::string& token, struct statx& made,
                           bool& leased)
{
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO, &made) != 0) {
        DropPlaceholder(fd, toDir, to, token, true);
        return Readiness::Failed;
    }
    const Lease lease = TakeLease(fd);
    if (lease == Lease::Taken)
        return Readiness::Yield;
    leased = lease == Lease::Held;
    if (::write(fd, token.data(), token.size()) != static_cast<ssize_t>(token.size())) {
        DropPlaceholder(fd, toDir, to, token, true);
        return Readiness::Failed;
    }
    // Without a lease the token is read back (a round trip to a FUSE daemon)
    // before the wait that must come right before the rename.
    if (!leased && !HoldsToken(fd, token))
        return Readiness::Yield;
    return Readiness::Ready;
}

// Whether the placeholder open as fd stands under `to` still, right before
// the rename, with no other program waiting to write into it.
bool StillUnclaimed(int fd, int toDir, const std::string& to, const struct statx& made, bool leased)
{
    // A rename onto the new name (or an open that creates it) that another
    // program has under way holds the folder's lock until the volume has
    // done it, and a lookup without the lock still finds the placeholder
    // meanwhile. A rename of the name onto itself takes that lock, waits for
    // them, and does nothing else (the kernel asks no volume and tells no
    // watcher), so the checks below see what they left.
    ::renameat(toDir, to.c_str(), toDir, to.c_str());
    // Leased, nobody can have written into it but through an open that
    // waits; the token goes before that open is let through, so the other
    // program finds the empty file it would have made itself.
    if (leased && WriterWaits(fd)) {
        // Where even that fails, the token stays in front of what it writes.
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
        return false;
    }
    // Replaced by another program's file, which stays.
    return StillNamed(toDir, to, made);
}

// The placeholder file open as fd, made under `to` and noted in the journal,
// is replaced by the entry under `from`, checked right before and right
// after the rename.
bool FilePlaceholderStep(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
                         const std::string& to, const struct stat& source, int fd)
{
    const int toDir = folder.Fd();
    std::unique_lock<std::mutex> watching;
    int watch = -1;
    // The other program's file from here on (or the one it put there), with
    // whatever it writes.
    const auto yield = [&] {
        Unwatch(watch);
        ::close(fd);
        Retract(token, to);
        if (errno != MoveJournalUnwritable)
            errno = EEXIST;
        return false;
    };
    struct statx made {};
    bool leased = false;
    switch (ReadyPlaceholder(fd, toDir, to, token, made, leased)) {
    case Readiness::Failed:
        return false;
    case Readiness::Yield:
        return yield();
    case Readiness::Ready:
        break;
    }
    // Without a lease, who opens the placeholder from now on is watched.
    if (!leased) {
        watching = std::unique_lock(watchMutex);
        watch = WatchOpens(fd);
    }
    if (!StillUnclaimed(fd, toDir, to, made, leased))
        return yield();
    if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0) {
        KeepingErrno([&] { Unwatch(watch); });
        DropPlaceholder(fd, toDir, to, token, false);
        return false;
    }
    if (watch >= 0) {
        // A program that opened the placeholder before the rename writes
        // into the replaced one: it is waited for before the token is read.
        WaitForCloses(watch, 500);
        Unwatch(watch);
    }
    if (leased ? WriterWaits(fd) : !HoldsToken(fd, token))
        return GiveWay(folder, token, fromDir, from, to, source, fd, leased);
    ::close(fd);
    return true;
}

// Reserves `to` with a file that holds the token, so that the plain rename
// can replace nothing but that placeholder. Nothing stops another program
// from opening the new name or renaming its own file onto it while the
// placeholder stands there: it is leased where the volume allows, so that a
// program opening it waits and is seen waiting, and checked right before the
// rename and right after it through the descriptor it was made with, by
// calls that need no round trip to a FUSE daemon where the lease is held.
// A folder needs an empty folder.
bool PlaceholderStep(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
                     const std::string& to, const struct stat& source)
{
    // Recovery tells an empty placeholder from another program's empty file
    // by this note alone: no note on the disk, no placeholder.
    if (!MoveJournal::NotePlaceholder(token, to)) {
        JournalUnwritable(errno);
        return false;
    }
    if (S_ISDIR(source.st_mode))
        return FolderPlaceholderStep(folder.Fd(), token, fromDir, from, to);
    // O_APPEND: bytes that another program writes between the creation and
    // the token stay in front of it, where the check sees them.
    const int fd
        = ::openat(folder.Fd(), to.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another program's file, which may be empty for a moment yet.
        Retract(token, to);
        return false;
    }
    return FilePlaceholderStep(folder, token, fromDir, from, to, source, fd);
}

} // namespace

bool ReadNames(const OpenFolder& folder, const std::function<bool(const char* name)>& each)
{
    DirStream dir(folder.Fd());
    if (!dir.IsOpen())
        return false;
    while (const dirent* entry = dir.Next())
        if (!each(entry->d_name))
            break;
    return true;
}

bool IsHardLinkRefusal(int err)
{
    // ENOSYS: a FUSE file system without a link operation.
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS;
}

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
    return PlaceholderStep(folder, token, fromDir, from, to, st);
}
