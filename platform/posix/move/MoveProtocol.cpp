// The no-replace move: renameat2 where the volume has it, else through a
// temporary name recorded in this process's journal before anything is parked.
#include "platform/FileServices.h"

#include "name_rules/NameRules.h"
#include "platform/posix/move/MoveJournal.h"
#include "platform/posix/move/MoveSteps.h"
#include "platform/posix/move/PathSplit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The result of a step that tells its failure in errno.
MoveResult Outcome(bool done)
{
    return done ? MoveResult{} : MoveResult::Failed(errno);
}

// Brings a parked entry back to its old name. Where the no-replace step is
// refused for want of space or the like, a plain rename is tried once the
// old name is seen free: a full volume must not keep the file hidden.
bool GoBack(const OpenFolder& folder, const std::string& token, const std::string& temp, int oldDir,
            const std::string& oldName)
{
    if (oldDir == folder.Fd() && Land(folder, token, folder.Fd(), temp, oldName))
        return true;
    if (oldDir != folder.Fd()) {
        if (::renameat2(folder.Fd(), temp.c_str(), oldDir, oldName.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != EEXIST)
            return false;
    } else if (errno == EEXIST) {
        return false;
    }
    struct stat st {};
    if (::fstatat(oldDir, oldName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder.Fd(), temp.c_str(), oldDir, oldName.c_str()) == 0;
}

// Records a move under a fresh token before anything is parked, on the disk
// before the first step; false with errno MoveJournalUnwritable when the
// journal cannot take it, and then nothing is moved.
bool BeginRecord(const OpenFolder& folder, const struct stat& source, const std::string& oldName,
                 const std::string& newName, MoveRecord& record)
{
    record.token = NewMoveToken();
    record.folder = folder.Identity();
    record.entry = IdentityOf(source);
    record.oldName = oldName;
    record.tempName = TempNameFor(record.token);
    record.newName = newName;
    if (MoveJournal::Begin(record))
        return true;
    JournalUnwritable(errno);
    return false;
}

// The entry stays parked: the record says it goes back to its old name.
void FailRecord(const std::string& token)
{
    if (!MoveJournal::Fail(token))
        // Recovery by another process may then land it under its new name
        // instead; it stays visible either way.
        std::fprintf(stderr, "korvalo: a failed move could not be noted in the journal in %s: %s\n",
                     MoveJournal::StateFolder().c_str(), std::strerror(errno));
}

// A move in two steps through a temporary name in the new folder: the first
// step takes the entry off its old name, the second lands it. Used where
// renameat2 is missing (a placeholder or a second link under the new name would
// otherwise be left by a kill between steps) and for a case-only rename on a
// case-insensitive volume. With caseOnly the new name resolved to an entry
// before: landing there shows that entry was the source, and the volume
// is known to ignore case.
MoveResult MoveThroughTemp(const OpenFolder& folder, int oldDir, const std::string& oldName, const std::string& newName,
                           bool sameFolder, bool caseOnly = false)
{
    struct stat source {};
    if (::fstatat(oldDir, oldName.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return MoveResult::Failed(errno);
    MoveRecord record;
    if (!BeginRecord(folder, source, sameFolder ? oldName : std::string(), newName, record))
        return MoveResult::Failed(errno);
    const std::string& token = record.token;
    const std::string& temp = record.tempName;
    VolumeFacts& facts = folder.Facts();
    bool parked = false;
    if (!facts.noRename2) {
        parked = ::renameat2(oldDir, oldName.c_str(), folder.Fd(), temp.c_str(), RENAME_NOREPLACE) == 0;
        if (!parked && (errno == EINVAL || errno == ENOSYS))
            facts.noRename2 = true;
    }
    // No other program can know the temporary name before it exists.
    if (!parked && facts.noRename2)
        parked = ::renameat(oldDir, oldName.c_str(), folder.Fd(), temp.c_str()) == 0;
    if (!parked) {
        const int saved = errno;
        MoveJournal::End(token);
        return MoveResult::Failed(saved);
    }
    if (Land(folder, token, folder.Fd(), temp, newName)) {
        // Landing never replaces: the entry that the new name stood for was
        // the source. (A stat would not tell: the kernel may still remember
        // the new name from before.)
        if (caseOnly)
            facts.caseInsensitive = true;
        // A temporary name that could not be removed after a link stays
        // recorded, so recovery clears it.
        struct stat st {};
        MoveJournal::End(token, !StatAt(folder.Fd(), temp, st) && errno == ENOENT);
        return {};
    }
    const int saved = errno;
    if (GoBack(folder, token, temp, oldDir, oldName)) {
        MoveJournal::End(token);
        return MoveResult::Failed(saved);
    }
    // Both names taken meanwhile by another program: the entry stays under
    // its temporary name, recorded as failed, and goes back to its old name
    // when recovery finds that name free.
    FailRecord(token);
    return MoveResult::Failed(saved, temp);
}

// Whether the file has a name in the folder besides name: another program's
// move of it (a second link of its own, or its temporary name) that took the
// old name away. The link count cannot tell that one from a deletion, when
// that program's link was made before ours was counted.
bool HasOtherName(const OpenFolder& folder, const std::string& name, const struct stat& file)
{
    bool found = false;
    ReadNames(folder, [&](const char* listed) {
        if (name == listed || std::strcmp(listed, ".") == 0 || std::strcmp(listed, "..") == 0)
            return true;
        struct stat st {};
        found = StatAt(folder.Fd(), listed, st) && SameFile(st, file);
        return !found;
    });
    return found;
}

// On a volume with hard links a file moves in its folder by a second link
// under the new name (which never replaces), so a refusal for want of space
// leaves the file where it was. The old name then goes to the temporary name
// rather than being removed: whatever another program put under it meanwhile
// is moved, not lost, and is put back. The record tells recovery what a kill
// between the steps left. False with `unsupported` set when the volume has
// no links.
MoveResult MoveByLink(const OpenFolder& folder, const std::string& oldName, const std::string& newName,
                      const struct stat& source, bool& unsupported)
{
    const int fd = folder.Fd();
    MoveRecord record;
    if (!BeginRecord(folder, source, oldName, newName, record))
        return MoveResult::Failed(errno);
    const std::string& token = record.token;
    const std::string& temp = record.tempName;
    if (::linkat(fd, oldName.c_str(), fd, newName.c_str(), 0) != 0) {
        const int saved = errno;
        unsupported = IsHardLinkRefusal(saved);
        if (unsupported)
            folder.Facts().link = -1;
        MoveJournal::End(token);
        return MoveResult::Failed(saved);
    }
    folder.Facts().link = 1;
    if (::renameat(fd, oldName.c_str(), fd, temp.c_str()) != 0) {
        if (errno != ENOENT) {
            // Recovery takes the old name away later.
            MoveJournal::End(token, false);
            return {};
        }
        // Gone meanwhile, the other program's doing. Deleted, it leaves the
        // file under the new name alone: the move is done. Moved elsewhere
        // (another window gave it a name of its own), the file has a name
        // more than it had: ours goes again, so that it is not under two.
        struct stat landed {};
        if (StatAt(fd, newName, landed) && SameFile(landed, source)
            && (landed.st_nlink > source.st_nlink || HasOtherName(folder, newName, source))
            && ::unlinkat(fd, newName.c_str(), 0) == 0) {
            MoveJournal::End(token);
            return MoveResult::Failed(ENOENT);
        }
        MoveJournal::End(token);
        return {};
    }
    struct stat moved {}, landed {};
    const bool haveMoved = StatAt(fd, temp, moved);
    if (haveMoved && StatAt(fd, newName, landed) && SameFile(moved, landed)) {
        MoveJournal::End(token, ::unlinkat(fd, temp.c_str(), 0) == 0);
        return {};
    }
    // What went to the temporary name is not what the new name holds now:
    // another program renamed onto one of the names meanwhile. It goes back.
    const bool ours = haveMoved && SameFile(moved, source);
    bool leftParked = false;
    if (haveMoved && !GoBack(folder, token, temp, fd, oldName)) {
        FailRecord(token);
        leftParked = ours;
    } else {
        MoveJournal::End(token);
    }
    if (ours)
        return MoveResult::Failed(EEXIST, leftParked ? temp : std::string());
    return {};
}

// Two names of one folder that fold to the same text resolve to what looks
// like one entry (FUSE exFAT gives each spelling its own inode number).
bool LooksLikeOneEntry(const std::string& oldName, const std::string& newName, const struct stat& a,
                       const struct stat& b)
{
    if (SameFile(a, b))
        return true;
    return FoldNameCase(oldName) == FoldNameCase(newName) && a.st_mode == b.st_mode && a.st_size == b.st_size
        && a.st_nlink == b.st_nlink && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether the folder's listing holds an entry under exactly this name; one
// that cannot be read is taken to hold it.
bool Listed(const OpenFolder& folder, const std::string& name)
{
    bool found = false;
    const bool read = ReadNames(folder, [&](const char* listed) {
        found = name == listed;
        return !found;
    });
    return found || !read;
}

// A rename that changes only the case of a name whose new spelling already
// resolves to what looks like the source (a and b: the two spellings). Where
// the folder lists no entry under the new spelling, the volume ignores case:
// learnt so without moving anything, and the move is one rename of that
// entry, which cannot replace another file, so nothing is parked. Where both
// spellings give one inode, the kernel would take that rename for no change;
// there, and where the new spelling is listed, it goes through a temporary name.
MoveResult CaseOnlyMove(const OpenFolder& folder, const std::string& oldName, const std::string& newName,
                        const struct stat& a, const struct stat& b)
{
    VolumeFacts& facts = folder.Facts();
    if (!SameFile(a, b) && (facts.caseInsensitive || !Listed(folder, newName))) {
        facts.caseInsensitive = true;
        return Outcome(::renameat(folder.Fd(), oldName.c_str(), folder.Fd(), newName.c_str()) == 0);
    }
    return MoveThroughTemp(folder, folder.Fd(), oldName, newName, true, true);
}

// One no-replace move into an open folder.
MoveResult MoveEntry(int oldDir, const std::string& oldName, const OpenFolder& folder, const std::string& newName,
                     bool sameFolder)
{
    VolumeFacts& facts = folder.Facts();
    if (!facts.noRename2) {
        if (::renameat2(oldDir, oldName.c_str(), folder.Fd(), newName.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EEXIST) {
            // A refused case-only rename on a case-insensitive volume finds
            // the source itself under the new name; landing from the
            // temporary name refuses a new name that is another file after all.
            struct stat a {}, b {};
            if (sameFolder && StatAt(oldDir, oldName, a) && StatAt(oldDir, newName, b)
                && LooksLikeOneEntry(oldName, newName, a, b))
                return CaseOnlyMove(folder, oldName, newName, a, b);
            return MoveResult::Failed(EEXIST);
        }
        if (errno != EINVAL && errno != ENOSYS)
            return MoveResult::Failed(errno);
        facts.noRename2 = true;
    }
    if (sameFolder && FoldNameCase(oldName) == FoldNameCase(newName)) {
        // On a volume seen to ignore case, names that fold to the same text
        // are one slot (exFAT and NTFS fold every letter that FoldNameCase does):
        // one plain rename, and no lookups that each scan the folder.
        if (facts.caseInsensitive)
            return Outcome(::renameat(oldDir, oldName.c_str(), folder.Fd(), newName.c_str()) == 0);
        struct stat a {}, b {};
        if (StatAt(oldDir, oldName, a) && StatAt(oldDir, newName, b)) {
            if (!LooksLikeOneEntry(oldName, newName, a, b))
                return MoveResult::Failed(EEXIST);
            return CaseOnlyMove(folder, oldName, newName, a, b);
        }
    }
    if (sameFolder && facts.link >= 0) {
        struct stat source {};
        if (!StatAt(oldDir, oldName, source))
            return MoveResult::Failed(errno);
        if (!S_ISDIR(source.st_mode)) {
            bool unsupported = false;
            MoveResult linked = MoveByLink(folder, oldName, newName, source, unsupported);
            if (linked || !unsupported)
                return linked;
        }
    }
    return MoveThroughTemp(folder, oldDir, oldName, newName, sameFolder);
}

bool SameOpenFolder(const OpenFolder& a, const OpenFolder& b)
{
    struct stat sa {}, sb {};
    return ::fstat(a.Fd(), &sa) == 0 && ::fstat(b.Fd(), &sb) == 0 && SameFile(sa, sb);
}

// A move inside one folder.
MoveResult MoveInFolder(const OpenFolder& folder, const std::string& oldName, const std::string& newName)
{
    if (oldName == newName) {
        // Nothing to do, but only for an entry that is there.
        struct stat st {};
        return Outcome(StatAt(folder.Fd(), oldName, st));
    }
    if (!NameFits(folder, newName))
        return MoveResult::Failed(ENAMETOOLONG);
    return MoveEntry(folder.Fd(), oldName, folder, newName, true);
}

} // namespace

MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const SplitPath from = Split(oldPath);
    const SplitPath to = Split(newPath);
    if (from.base.empty() || to.base.empty())
        return MoveResult::Failed(EINVAL);
    const OpenFolder oldDir(from.dir);
    if (!oldDir.IsOpen())
        return MoveResult::Failed(errno);
    const OpenFolder newDir(to.dir);
    if (!newDir.IsOpen())
        return MoveResult::Failed(errno);
    if (SameOpenFolder(oldDir, newDir))
        return MoveInFolder(newDir, from.base, to.base);
    if (!NameFits(newDir, to.base))
        return MoveResult::Failed(ENAMETOOLONG);
    return MoveEntry(oldDir.Fd(), from.base, newDir, to.base, false);
}

MoveResult MoveFileNoReplaceAt(const OpenFolder& held, const std::string& oldName, const std::string& newName)
{
    if (!held.IsOpen())
        return MoveResult::Failed(EBADF);
    if (oldName.empty() || newName.empty() || oldName.find('/') != std::string::npos
        || newName.find('/') != std::string::npos)
        return MoveResult::Failed(EINVAL);
    return MoveInFolder(held, oldName, newName);
}
