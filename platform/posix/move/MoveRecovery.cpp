// Finishing moves that this program recorded and that were cut short.
#include "platform/FileServices.h"

#include "name_rules/NameRules.h"
#include "platform/posix/move/MoveJournal.h"
#include "platform/posix/move/MoveSteps.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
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
    // A name beside them is one that recovery makes of them.
    const auto besideOwn = [&r](const std::string& name) {
        return IsAsideName(name, r.newName) || (!r.oldName.empty() && IsAsideName(name, r.oldName));
    };
    if (!r.aside.empty() && (!besideOwn(r.aside) || !NameFits(folder, r.aside)))
        return false;
    for (const std::string& p : r.placeholders)
        if (p != r.newName && p != r.oldName && !besideOwn(p))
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

// Whether the folder lists entries under both names exactly as spelt: on a
// volume that ignores case, two spellings of one name find one entry.
bool ListsBoth(const OpenFolder& folder, const std::string& one, const std::string& other)
{
    bool first = false, second = false;
    ReadNames(folder, [&](const char* name) {
        first = first || one == name;
        second = second || other == name;
        return !(first && second);
    });
    return first && second;
}

// The move by a second link that the record tells of left its file under
// both names here. In the move's own folder the two names on one file tell
// it, even where the file has been written into since; elsewhere (the folder
// renamed or copied since) only where the folder lists both as spelt.
bool UnderBothNames(const OpenFolder& folder, const MoveRecord& r, bool moveFolder)
{
    if (r.oldName.empty())
        return false;
    struct stat a {}, b {};
    return StatAt(folder.Fd(), r.oldName, a) && StatAt(folder.Fd(), r.newName, b) && SameFile(a, b)
        && (moveFolder || ListsBoth(folder, r.oldName, r.newName));
}

// Whether the folder the move was made in shows, by the entry's own facts,
// that the move is over: the entry under the name it went to, or back under
// the one it came from.
bool ShowsOver(const OpenFolder& folder, const MoveRecord& r)
{
    const bool numbersLast = folder.Facts().lastingInodes;
    struct stat st {};
    if (!r.failed && StatAt(folder.Fd(), r.newName, st) && SameEntry(r.entry, st, !numbersLast))
        return true;
    if (!r.aside.empty() && StatAt(folder.Fd(), r.aside, st) && SameEntry(r.entry, st, !numbersLast))
        return true;
    return !r.oldName.empty() && StatAt(folder.Fd(), r.oldName, st) && SameEntry(r.entry, st, !numbersLast);
}

// Whether another entry than the move's own, and no placeholder of the move,
// is under name: a name taken by another program.
bool TakenByOther(int fd, const MoveRecord& r, const std::string& name, const struct stat& parked)
{
    struct stat there {};
    return StatAt(fd, name, there) && !SameFile(there, parked)
        && !IsOurPlaceholder(fd, name, r.token, Recorded(r, name));
}

// Lands the parked entry under a free name beside its own (AsideName of the
// name it was to end under), once the folder shows both of its names taken
// by other files: left parked, it would stay hidden for as long as they are
// there. The name is recorded before the entry lands there, so a kill on the
// way leaves a record that knows it. True, with the name, when it landed.
bool LandAside(const OpenFolder& folder, const MoveRecord& r, const struct stat& parked, std::string& landedAs)
{
    const int fd = folder.Fd();
    for (const std::string* name : {r.failed ? nullptr : &r.newName, &r.oldName, &r.aside})
        if (name && !name->empty() && !TakenByOther(fd, r, *name, parked))
            return false;
    const std::string& own = r.failed && !r.oldName.empty() ? r.oldName : r.newName;
    for (int n = 2; n <= AsideNamesMost; ++n) {
        const std::string name = AsideName(own, n);
        if (!NameFits(folder, name))
            return false;
        struct stat there {};
        if (StatAt(fd, name, there))
            continue;
        if (errno != ENOENT || !MoveJournal::NoteAside(r.token, name))
            return false;
        if (!Land(folder, r.token, fd, r.tempName, name))
            return false;
        landedAs = name;
        return true;
    }
    return false;
}

// Finishes one recorded move: lands the parked entry under its new name, or
// where that is taken (or the move had given up) under its old name, or where
// other files have both, beside them (LandAside, told through landedAs). True
// when the folder shows nothing of it left to do.
bool SettleRecord(const OpenFolder& folder, const MoveRecord& r, MoveJournal::Where where, std::string& landedAs)
{
    const int fd = folder.Fd();
    const bool numbersLast = folder.Facts().lastingInodes;
    const bool moveFolder = where == MoveJournal::Where::MoveFolder;
    // Whether the entry under the temporary name is the one just put there.
    bool parkedNow = false;
    if (UnderBothNames(folder, r, moveFolder)) {
        // A move by a second link killed before its old name went: the old
        // name goes to the temporary name, and on from there.
        if (::renameat(fd, r.oldName.c_str(), fd, r.tempName.c_str()) != 0)
            return false;
        parkedNow = true;
    }
    struct stat parked {};
    if (!StatAt(fd, r.tempName, parked))
        // An absent hidden name proves nothing: the folder at the move's path
        // may be another one, its own renamed or copied elsewhere with the entry.
        return errno == ENOENT && moveFolder && ShowsOver(folder, r);
    // Killed between the link and the removal of the temporary name: that
    // is a second name of the file under the move's name, and goes, even
    // where the file has been written into since. Removing a name of a file
    // that has another loses nothing.
    for (const std::string* name : {&r.newName, &r.oldName, &r.aside}) {
        struct stat there {};
        if (!name->empty() && StatAt(fd, *name, there) && SameFile(there, parked)) {
            if (::unlinkat(fd, r.tempName.c_str(), 0) != 0)
                return false;
            if (name == &r.aside)
                landedAs = r.aside;
            return true;
        }
    }
    // Something else now bears the name: not ours to move, and the record
    // stays until the folder shows what became of the entry.
    if (!parkedNow && !SameEntry(r.entry, parked, !numbersLast))
        return false;
    const std::string* targets[] = {r.failed ? nullptr : &r.newName, &r.oldName, &r.aside};
    for (const std::string* target : targets) {
        if (!target || target->empty())
            continue;
        struct stat there {};
        bool landed = false;
        if (!StatAt(fd, *target, there)) {
            landed = errno == ENOENT && Land(folder, r.token, fd, r.tempName, *target);
        } else {
            // Killed while holding a placeholder there; an empty one only where
            // the record noted it was about to be made. The parked entry here
            // shows this is the move's folder (renamed or copied since).
            landed = IsOurPlaceholder(fd, *target, r.token, Recorded(r, *target))
                && ::renameat(fd, r.tempName.c_str(), fd, target->c_str()) == 0;
        }
        if (landed) {
            if (target == &r.aside)
                landedAs = r.aside;
            return true;
        }
    }
    return LandAside(folder, r, parked, landedAs);
}

// The hidden names of moves in the folder, listed at the first question: a
// folder is read for them only when some record may be on its volume. The
// listing names candidates only; a lookup says whether the name is there
// still, since a move settled meanwhile has taken it away.
class ParkedNames {
public:
    explicit ParkedNames(const OpenFolder& folder) : m_folder(folder) {}

    bool Has(const std::string& name)
    {
        if (!m_read) {
            m_read = true;
            ReadNames(m_folder, [this](const char* listed) {
                if (IsTempName(listed))
                    m_names.insert(listed);
                return true;
            });
        }
        struct stat st {};
        return m_names.count(name) != 0 && StatAt(m_folder.Fd(), name, st);
    }

private:
    const OpenFolder& m_folder;
    bool m_read = false;
    std::set<std::string> m_names;
};

// Whether the folder holds the record's entry: parked under its hidden name,
// or, for a move by a second link, under both its names.
bool HoldsEntry(const OpenFolder& folder, ParkedNames& parked, const MoveRecord& r)
{
    return parked.Has(r.tempName) || UnderBothNames(folder, r, false);
}

} // namespace

RecoveryReport RecoverMoves(const std::string& path)
{
    const OpenFolder folder(path);
    if (!folder.IsOpen())
        return {};
    ParkedNames parked(folder);
    RecoveryReport report;
    MoveJournal::SettleReport settled = MoveJournal::Settle(
        folder, [&](const MoveRecord& r) { return FitsFolder(folder, r); },
        [&](const MoveRecord& r) { return HoldsEntry(folder, parked, r); },
        [&](const MoveRecord& r, MoveJournal::Where where) {
            std::string landedAs;
            const bool settled = SettleRecord(folder, r, where, landedAs);
            if (!landedAs.empty())
                report.landedAside.push_back({r.folder.volume, r.folder.path, r.oldName, r.newName, landedAs});
            return settled;
        });
    report.damagedJournals = std::move(settled.damagedJournals);
    for (const MoveRecord& r : settled.unfinished)
        report.unfinished.push_back({r.folder.volume, r.folder.path, r.oldName, r.newName, r.tempName});
    return report;
}

bool MoveUnfinished(const UnfinishedMove& move)
{
    return MoveJournal::Unsettled(move.tempName);
}
