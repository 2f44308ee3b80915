// Finishing moves that this program recorded and that were cut short.
#include "platform/FileServices.h"

#include "platform/posix/MoveJournal.h"
#include "platform/posix/MoveSteps.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A record's names must all be bare names that this folder's volume can hold.
bool FitsFolder(const OpenFolder& folder, const MoveRecord& r)
{
    if (!IsPlainName(r.newName) || !NameFits(folder, r.newName))
        return false;
    if (!IsPlainName(r.tempName))
        return false;
    if (!r.oldName.empty() && (!IsPlainName(r.oldName) || !NameFits(folder, r.oldName)))
        return false;
    for (const std::string& p : r.placeholders)
        if (p != r.newName && p != r.oldName)
            return false;
    return true;
}

bool Recorded(const MoveRecord& r, const std::string& name)
{
    for (const std::string& p : r.placeholders)
        if (p == name)
            return true;
    return false;
}

// Finishes one recorded move: lands the parked entry under its new name, or
// where that is taken (or the move had given up) under its old name. True
// when nothing of it is left to do.
bool SettleRecord(const OpenFolder& folder, const MoveRecord& r)
{
    const int fd = folder.Fd();
    if (!r.oldName.empty()) {
        // A move by a second link killed before its old name went: the old
        // name goes to the temporary name, and on from there.
        struct stat a {}, b {};
        if (StatAt(fd, r.oldName, a) && StatAt(fd, r.newName, b) && SameFile(a, b)
            && SameEntry(r.entry, a, folder.Facts().fuse)
            && ::renameat(fd, r.oldName.c_str(), fd, r.tempName.c_str()) != 0)
            return false;
    }
    struct stat parked {};
    if (!StatAt(fd, r.tempName, parked))
        // The record's own folder (proven before it was offered) shows the
        // move finished or undone.
        return errno == ENOENT;
    // Something else now bears the name: not ours to move, and the record
    // stays until the folder shows what became of the entry.
    if (!SameEntry(r.entry, parked, folder.Facts().fuse))
        return false;
    const std::string* targets[] = {r.failed ? nullptr : &r.newName, &r.oldName};
    for (const std::string* target : targets) {
        if (!target || target->empty())
            continue;
        struct stat there {};
        if (!StatAt(fd, *target, there)) {
            if (errno == ENOENT && Land(folder, r.token, fd, r.tempName, *target))
                return true;
            continue;
        }
        if (SameFile(there, parked)) {
            // Killed between the link and the removal of the temporary name.
            return ::unlinkat(fd, r.tempName.c_str(), 0) == 0;
        }
        // Killed while holding a placeholder there.
        if (IsOurPlaceholder(fd, *target, r.token, Recorded(r, *target))
            && ::renameat(fd, r.tempName.c_str(), fd, target->c_str()) == 0)
            return true;
    }
    return false;
}

} // namespace

bool IsMoveTempName(const char* name)
{
    return IsTempName(name);
}

std::vector<std::string> RecoverMoves(const std::string& path)
{
    const OpenFolder folder(path);
    if (!folder.IsOpen())
        return {};
    return MoveJournal::Settle(
        folder, [&](const MoveRecord& r) { return FitsFolder(folder, r); },
        [&](const MoveRecord& r) { return SettleRecord(folder, r); });
}
