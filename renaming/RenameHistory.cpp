/*
 * Stores renames, undos and redos as plan files in one state folder and works out from them what
 * can be taken back next. m_heads mirrors that folder without the moves; Refresh brings it in line
 * with the disk, and as names sort by time, walking it goes from the oldest plan to the newest.
 * Replay turns the heads of one folder into an undo and a redo stack, on which Next,
 * FolderCommands and NextGroup build. Load reads a plan's moves and puts its amendments in.
 */
#include "RenameHistory.h"

#include "platform/ProgramInfo.h"
#include "platform/StateFiles.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>
#include <string_view>

namespace {

const std::string Sub = "history";
constexpr std::string_view Suffix = ".plan";
// A head is far shorter: the folder's path is its longest part.
constexpr std::size_t HeadBytes = 64 * 1024;

bool IsPlanName(const std::string& name)
{
    // The ending has to match, so a plan set aside as "x.plan.unreadable" is passed over, and so
    // is a bare ".plan".
    return name.size() > Suffix.size() && name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// Nanoseconds since 1970, the process and a count, so that names sort by time.
std::string NewPlanName()
{
    static unsigned counter = 0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char name[64];
    // The padding to 20 digits makes comparing names as text the same as comparing their times,
    // which the order of m_heads rests on. The count keeps two names apart that one process makes
    // at the same clock reading.
    std::snprintf(name, sizeof name, "%020lld-%d-%u.plan", static_cast<long long>(ns), ProcessId(),
                  ++counter);
    return name;
}

// Written about another plan, and kept or removed with it.
bool IsAttachment(RenamePlan::Kind kind)
{
    return kind == RenamePlan::Kind::Amend || kind == RenamePlan::Kind::Done;
}

void Erase(std::vector<std::string>& stack, const std::string& name)
{
    stack.erase(std::remove(stack.begin(), stack.end(), name), stack.end());
}

} // namespace

std::string RenameHistory::Record(const RenamePlan& plan, StateFiles::Lock* lock)
{
    RenamePlan head = plan;
    head.moves.clear();
    // Taken from plan, as head's own moves are gone by now. The count matters later: Replay puts
    // an undo or a redo on a stack only when it is above 0.
    head.moveCount = plan.moves.size();
    return RecordText(head, PlanText(plan), lock);
}

// head must describe the same plan as text: the text goes to the disk, while this object answers
// from the head and does not read the file back.
std::string RenameHistory::RecordText(const RenamePlan& head, const std::string& text, StateFiles::Lock* lock)
{
    const std::string name = NewPlanName();
    return Recorded(name, head, StateFiles::WriteDurably(Sub, name, text, lock));
}

// The head enters m_heads in FinishRecord, once the result is known, unless a Refresh finds the
// finished file sooner.
std::unique_ptr<PlanWriting> RenameHistory::StartRecordText(const RenamePlan& head, std::string text)
{
    RenamePlan kept = head;
    kept.moves.clear();
    return std::make_unique<PlanWriting>(Sub, NewPlanName(), std::move(kept), std::move(text));
}

std::string RenameHistory::FinishRecord(PlanWriting& writing, StateFiles::Lock* lock)
{
    const bool written = writing.Wait(lock);
    return Recorded(writing.Name(), writing.Head(), written);
}

std::string RenameHistory::Recorded(const std::string& name, const RenamePlan& head, bool written)
{
    // Nothing enters m_heads here, and the empty name tells the caller to mark the command through
    // RecordUnplanned.
    if (!written) {
        std::fprintf(stderr, "korvalo: the plan of a rename could not be written in %s/%s; it cannot be undone\n",
                     StateFiles::Folder().c_str(), Sub.c_str());
        return {};
    }
    RenamePlan kept = head;
    kept.moves.clear();
    m_heads[name] = std::move(kept);
    return name;
}

// Leaves a rename of 0 moves in the history. Replay treats it as any other rename: it goes on top
// of the undo side and clears the redo side, so the next undo meets this mark and not the command
// before it.
std::string RenameHistory::RecordUnplanned(const RenamePlan& head, StateFiles::Lock* lock)
{
    if (m_unplannedNotice)
        m_unplannedNotice();
    RenamePlan mark = head;
    mark.kind = RenamePlan::Kind::Rename;
    mark.reverts.clear();
    mark.moves.clear();
    mark.moveCount = 0;
    // Far smaller than the plan, it mostly finds room where the plan found none.
    const std::string name = RecordText(mark, PlanText(mark), lock);
    if (!name.empty())
        return name;
    // With no file possible, the mark lives in memory, under a fresh name that sorts it by its
    // time. m_unwritten is what keeps Refresh from dropping its head for want of a file.
    const std::string kept = NewPlanName();
    m_unwritten[kept] = mark;
    m_heads[kept] = std::move(mark);
    return kept;
}

void RenameHistory::Forget(const std::string& name)
{
    // Has to come before the Refresh, which then drops the head of a mark that never had a file.
    m_unwritten.erase(name);
    Refresh();
    // The attachments go before the plan itself, so that a stop in between leaves none about a
    // plan that is gone. m_heads stays as it is during the loop; the Refresh at the end takes the
    // removed names out.
    for (const auto& [other, head] : m_heads)
        if (IsAttachment(head.kind) && head.reverts == name)
            StateFiles::Remove(Sub, other);
    StateFiles::Remove(Sub, name);
    Refresh();
}

bool RenameHistory::Usable() const
{
    return StateFiles::Usable(Sub);
}

std::string RenameHistory::Folder()
{
    return StateFiles::Folder() + "/" + Sub + "/";
}

bool RenameHistory::Busy(const std::string& name) const
{
    return StateFiles::Busy(Sub, name);
}

// Reads the number in front of the first "-": "00000000000000000123-7-1.plan" gives 123. A name
// that starts with no number, has one too large for long long, or goes on with something other
// than "-" gives 0.
long long RenameHistory::PlanTime(const std::string& name)
{
    long long ns = 0;
    const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), ns);
    return ec == std::errc() && ptr != name.data() && ptr != name.data() + name.size() && *ptr == '-' ? ns : 0;
}

void RenameHistory::Damaged(const std::string& name, PlanReading reading)
{
    std::fprintf(stderr, "korvalo: the rename plan %s/%s/%s %s; it was set aside as %s.unreadable\n",
                 StateFiles::Folder().c_str(), Sub.c_str(), name.c_str(),
                 reading == PlanReading::Newer ? "is from a newer version" : "is damaged", name.c_str());
    StateFiles::SetAside(Sub, name);
    // name is still used after this, so it must not refer to a key inside m_heads. For the same
    // reason no loop over m_heads may call this function for the entry it stands on.
    m_heads.erase(name);
    m_warnings.push_back(name);
}

void RenameHistory::Refresh()
{
    std::set<std::string> present;
    for (const std::string& name : StateFiles::List(Sub)) {
        if (!IsPlanName(name))
            continue;
        // Put in before the file is read and taken out again when the file proves gone or damaged,
        // so that present ends up as the names that have a head.
        present.insert(name);
        // A head is read once and then kept: this relies on a plan's file not changing after it
        // was written.
        if (m_heads.count(name))
            continue;
        std::string text;
        RenamePlan head;
        // A plan removed meanwhile is gone; anything else that cannot be
        // read (a pipe, a link, a folder) is told, never passed over.
        const StateFiles::Reading read = StateFiles::ReadStart(Sub, name, text, HeadBytes);
        if (read == StateFiles::Reading::Missing) {
            present.erase(name);
            continue;
        }
        // The text may end in the middle of the moves, at HeadBytes, so the reader for heads is
        // used and not ReadPlan.
        const PlanReading reading = read == StateFiles::Reading::Read ? ReadPlanHead(text, head) : PlanReading::Damaged;
        if (reading != PlanReading::Read) {
            Damaged(name, reading);
            present.erase(name);
            continue;
        }
        m_heads[name] = std::move(head);
    }
    // Drops the heads of plans removed since, by this window or another. Those in m_unwritten
    // stay, having no file to be found by.
    for (auto it = m_heads.begin(); it != m_heads.end();)
        it = present.count(it->first) || m_unwritten.count(it->first) ? std::next(it) : m_heads.erase(it);
}

// Renames A and B give undo [A, B]. An undo U of B that went through takes B off and gives undo
// [A], redo [U]; a redo R of U then gives undo [A, R], redo []. Had U stopped midway with moves
// planned, B would have stayed: undo [A, B], redo [U].
RenameHistory::Sides RenameHistory::Replay(const FolderIdentity& identity) const
{
    // The plans of the folder, replayed: a command clears what could be
    // redone, an undo puts itself on the redo side, a redo on the undo side.
    // What they took back leaves its side only when they went through to
    // the end: an undo stopped by Escape or a kill can be gone on with.
    Sides sides;
    // Collected in a pass of its own, because a Done plan is written after the command it closes
    // and so sorts behind it.
    for (const auto& [name, head] : m_heads)
        if (head.kind == RenamePlan::Kind::Done && SameFolder(head.identity, identity))
            sides.done.insert(head.reverts);
    for (const auto& [name, head] : m_heads) {
        if (!SameFolder(head.identity, identity))
            continue;
        switch (head.kind) {
        case RenamePlan::Kind::Rename:
            sides.undo.push_back(name);
            sides.redo.clear();
            break;
        // One that had nothing to move is no step to take back in turn.
        case RenamePlan::Kind::Undo:
            if (sides.done.count(name))
                Erase(sides.undo, head.reverts);
            if (head.moveCount > 0)
                sides.redo.push_back(name);
            break;
        case RenamePlan::Kind::Redo:
            if (sides.done.count(name))
                Erase(sides.redo, head.reverts);
            if (head.moveCount > 0)
                sides.undo.push_back(name);
            break;
        case RenamePlan::Kind::Amend:
        case RenamePlan::Kind::Done:
            break;
        }
    }
    return sides;
}

std::optional<RenameHistory::Entry> RenameHistory::Next(Direction direction, const FolderIdentity& identity)
{
    // Another window may have renamed in the folder since the last call.
    Refresh();
    const Sides sides = Replay(identity);
    const std::vector<std::string>& stack = direction == Direction::Undo ? sides.undo : sides.redo;
    if (stack.empty())
        return std::nullopt;
    // The names on the stacks come from m_heads, so the lookup finds its head and adds no empty
    // one.
    return Entry{stack.back(), m_heads[stack.back()]};
}

std::vector<PastCommand> RenameHistory::Commands(const FolderIdentity& identity, bool fromTop)
{
    // This also refreshes m_heads, which the loop over the groups below relies on.
    std::vector<PastCommand> commands = FolderCommands(identity);
    if (!fromTop)
        return commands;
    // The renames of each command over several folders made from here, one
    // entry each, named as its first part is.
    std::map<std::string, PastCommand> groups;
    for (const auto& [name, head] : m_heads) {
        if (head.kind != RenamePlan::Kind::Rename || !head.group || !SameFolder(head.group->identity, identity))
            continue;
        auto [it, first] = groups.try_emplace(head.group->id);
        PastCommand& c = it->second;
        // m_heads runs from old to new, so the first part met is the oldest, and its name places
        // the whole entry in time. Parts of 3 and 4 files give one entry with moves 7 and folders
        // 2.
        if (first) {
            c.name = name;
            c.time = head.time;
            c.command = head.command;
            c.group = head.group->id;
            c.groupFolder = head.group->folder;
        }
        c.moves += head.moveCount;
        ++c.folders;
    }
    const auto ofGroup = [&](const PastCommand& c) { return !c.group.empty() && groups.count(c.group) > 0; };
    // The folder's own part of one goes into it, with its marks.
    std::vector<PastCommand> listed;
    for (PastCommand& c : commands) {
        // Undos and redos stay entries of their own even when they belong to a group; a rename
        // that is part of one is dropped here once its marks are passed on, or it would be listed
        // twice.
        if (c.kind != PastCommand::Kind::Rename || !ofGroup(c)) {
            listed.push_back(std::move(c));
            continue;
        }
        PastCommand& group = groups[c.group];
        group.nextUndo = group.nextUndo || c.nextUndo;
        group.nextRedo = group.nextRedo || c.nextRedo;
        group.running = group.running || c.running;
        group.amended = group.amended || c.amended;
    }
    for (auto& [id, c] : groups)
        listed.push_back(std::move(c));
    // The group entries were added at the end, so the order from newest to oldest has to be made
    // again.
    std::sort(listed.begin(), listed.end(), [](const PastCommand& a, const PastCommand& b) { return a.name > b.name; });
    // The marks so far come from this folder's stacks alone. Where NextGroup finds a step over
    // several folders, that step decides instead, and the marks of the other entries are cleared;
    // where it finds none, they stay.
    for (const Direction direction : {Direction::Undo, Direction::Redo}) {
        const std::optional<GroupStep> step = NextGroup(direction, identity);
        if (!step)
            continue;
        const auto mark = [direction](PastCommand& c, bool on) {
            (direction == Direction::Undo ? c.nextUndo : c.nextRedo) = on;
        };
        const auto own = std::find_if(step->parts.begin(), step->parts.end(),
                                      [&](const GroupPart& part) { return SameFolder(part.identity, identity); });
        // The plan of this folder's own part gets the mark if it is listed under its name, as an
        // undo or a redo is. If it was folded into the group's entry, or this folder has no part
        // in the step, the group's entry gets it.
        const auto ownListed = std::find_if(listed.begin(), listed.end(), [&](const PastCommand& c) {
            return own != step->parts.end() && c.name == own->plan;
        });
        for (PastCommand& c : listed)
            mark(c, ownListed != listed.end() ? &c == &*ownListed : c.folders > 0 && c.group == step->group.id);
    }
    return listed;
}

std::vector<PastCommand> RenameHistory::FolderCommands(const FolderIdentity& identity)
{
    Refresh();
    const Sides sides = Replay(identity);
    std::set<std::string> amended;
    for (const auto& [name, head] : m_heads)
        if (head.kind == RenamePlan::Kind::Amend && SameFolder(head.identity, identity))
            amended.insert(head.reverts);
    // The command an undo or a redo is about: the rename at the end of what
    // each took back.
    const auto about = [this](std::string name) {
        // A redo leads to its undo and that to the rename, whose command word is the answer. The
        // limit ends the search even when damaged plans refer to each other in a circle; a plan no
        // longer kept ends it with "".
        for (int hops = 0; hops < KeptCommands * 2; ++hops) {
            const auto it = m_heads.find(name);
            if (it == m_heads.end())
                return std::string();
            if (it->second.kind == RenamePlan::Kind::Rename)
                return it->second.command;
            name = it->second.reverts;
        }
        return std::string();
    };
    std::vector<PastCommand> commands;
    // Walked backwards, so that the newest command comes first.
    for (auto it = m_heads.rbegin(); it != m_heads.rend(); ++it) {
        const auto& [name, head] = *it;
        if (IsAttachment(head.kind) || !SameFolder(head.identity, identity))
            continue;
        PastCommand c;
        c.name = name;
        c.time = head.time;
        c.kind = head.kind == RenamePlan::Kind::Undo ? PastCommand::Kind::Undo
            : head.kind == RenamePlan::Kind::Redo    ? PastCommand::Kind::Redo
                                                     : PastCommand::Kind::Rename;
        c.command = head.command;
        if (c.kind != PastCommand::Kind::Rename)
            c.about = about(head.reverts);
        c.moves = head.moveCount;
        // PlanRecorder writes no plan without moves, so a rename with a count of 0 is a mark left
        // by RecordUnplanned.
        c.unplanned = head.kind == RenamePlan::Kind::Rename && head.moveCount == 0;
        c.amended = amended.count(name) > 0;
        c.done = c.kind == PastCommand::Kind::Rename || sides.done.count(name) > 0;
        c.running = Busy(name);
        c.nextUndo = !sides.undo.empty() && sides.undo.back() == name;
        c.nextRedo = !sides.redo.empty() && sides.redo.back() == name;
        if (head.group) {
            c.group = head.group->id;
            c.groupFolder = head.group->folder;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// The id is a plan name without its ending, unique in the same way; no file is written under it.
PlanGroup RenameHistory::NewGroup(const std::string& folder, const FolderIdentity& identity)
{
    std::string id = NewPlanName();
    id.resize(id.size() - Suffix.size());
    return PlanGroup{std::move(id), folder, identity};
}

// Looks up the next step of each folder concerned, lets the newest of these choose the command,
// and gathers the folders whose next step belongs to it. Say one command made plans 10 in "/a/",
// 11 in "/a/b/" and 12 in "/a/c/", and "/a/c/" then got a rename 13 of its own: the steps are 10
// and 11, and "/a/c/" is left out until 13 is undone.
std::optional<RenameHistory::GroupStep> RenameHistory::NextGroup(Direction direction, const FolderIdentity& top)
{
    Refresh();
    const auto next = [&](const FolderIdentity& identity) -> const std::string* {
        // The name as m_heads keeps it, which outlives the replay.
        const Sides sides = Replay(identity);
        const std::vector<std::string>& stack = direction == Direction::Undo ? sides.undo : sides.redo;
        // Points at the key in m_heads, since sides ends with this call. These pointers hold as
        // long as nothing is erased from m_heads, so no Refresh may come between here and the
        // return.
        return stack.empty() ? nullptr : &m_heads.find(stack.back())->first;
    };
    const auto madeFromTop = [&](const RenamePlan& head) {
        return head.group && SameFolder(head.group->identity, top);
    };
    // Each folder that holds a part of a command made from top, once.
    std::vector<const RenamePlan*> folders;
    for (const auto& [name, head] : m_heads) {
        if (IsAttachment(head.kind) || !madeFromTop(head))
            continue;
        // A folder entered twice does no harm: it gives the same step again, which taken drops
        // below.
        const bool known = std::any_of(folders.begin(), folders.end(), [&](const RenamePlan* f) {
            return f->folder == head.folder && SameFolder(f->identity, head.identity)
                && SameFolder(head.identity, f->identity);
        });
        if (!known)
            folders.push_back(&head);
    }
    // Of their next steps, those of a command made from top; the newest
    // tells the command.
    std::vector<const std::string*> steps;
    const std::string* newest = nullptr;
    for (const RenamePlan* folder : folders) {
        const std::string* step = next(folder->identity);
        // The folder's next step may be a later command of its own or one made from another top
        // folder; that has to be taken back first, so the folder sits this step out.
        if (!step || !madeFromTop(m_heads.find(*step)->second))
            continue;
        steps.push_back(step);
        if (!newest || *step > *newest)
            newest = step;
    }
    if (!newest)
        return std::nullopt;
    // madeFromTop let only heads with a group into steps, so there is one to read here.
    const PlanGroup& group = *m_heads.find(*newest)->second.group;
    const auto ofGroup = [&](const std::string& name) {
        const RenamePlan& head = m_heads.find(name)->second;
        return head.group && head.group->id == group.id;
    };
    // A command of top's own since, or of another group, comes first.
    if (const std::string* own = next(top); own && !ofGroup(*own) && *own > *newest)
        return std::nullopt;
    GroupStep step{group, {}};
    std::set<std::string> taken;
    for (const std::string* name : steps) {
        if (!ofGroup(*name) || !taken.insert(*name).second)
            continue;
        const RenamePlan& head = m_heads.find(*name)->second;
        step.parts.push_back({head.folder, head.identity, *name});
    }
    // Top's own part comes first, then the others by path, which puts a folder before those inside
    // it: "/a/b/" sorts ahead of "/a/b/c/".
    std::sort(step.parts.begin(), step.parts.end(), [&](const GroupPart& a, const GroupPart& b) {
        const bool aTop = SameFolder(a.identity, top), bTop = SameFolder(b.identity, top);
        return aTop != bTop ? aTop : a.folder < b.folder;
    });
    return step;
}

// Gives the newest command recorded under this path if it was made in another folder than the one
// now there, as when the folder was replaced by one of the same name. None when the newest is this
// folder's own, or when the path has no plan.
std::optional<RenameHistory::Entry> RenameHistory::Stale(const std::string& folder, const FolderIdentity& identity)
{
    Refresh();
    for (auto it = m_heads.rbegin(); it != m_heads.rend(); ++it) {
        if (it->second.folder != folder || IsAttachment(it->second.kind))
            continue;
        if (SameFolder(it->second.identity, identity))
            return std::nullopt;
        return Entry{it->first, it->second};
    }
    return std::nullopt;
}

PlanReading RenameHistory::Load(const std::string& name, RenamePlan& plan)
{
    std::string text;
    // A file that is gone counts as damaged here, unlike in Refresh: the caller asked for this
    // plan by name and cannot go on without it.
    if (StateFiles::Read(Sub, name, text, MaxPlanBytes) != StateFiles::Reading::Read) {
        Damaged(name, PlanReading::Damaged);
        return PlanReading::Damaged;
    }
    const PlanReading reading = ReadPlan(text, plan);
    if (reading != PlanReading::Read) {
        Damaged(name, reading);
        return reading;
    }
    Refresh();
    // Names are gathered first because Damaged erases from m_heads, which must not happen while a
    // loop runs over it.
    std::vector<std::string> amendments;
    for (const auto& [other, head] : m_heads)
        if (head.kind == RenamePlan::Kind::Amend && head.reverts == name)
            amendments.push_back(other);
    for (const std::string& other : amendments) {
        RenamePlan amendment;
        std::string amendText;
        const PlanReading r = StateFiles::Read(Sub, other, amendText, MaxPlanBytes) == StateFiles::Reading::Read
            ? ReadPlan(amendText, amendment)
            : PlanReading::Damaged;
        if (r != PlanReading::Read || amendment.folder != plan.folder) {
            // Without its amendment the plan would be followed wrongly.
            Damaged(other, r == PlanReading::Read ? PlanReading::Damaged : r);
            // plan may already hold its moves and some amendments at this point; a caller must not
            // follow it unless the result is Read.
            Damaged(name, PlanReading::Damaged);
            return PlanReading::Damaged;
        }
        // Amendments come in order of time, so the last one for a name wins. With "a.TXT" planned
        // as "a.txt", an amendment to "A.TXT" replaces that move; a file that had no planned move,
        // because its name was to stay, gets one added.
        for (const PlannedMove& m : amendment.moves) {
            const auto it = std::find_if(plan.moves.begin(), plan.moves.end(),
                                         [&](const PlannedMove& p) { return p.from == m.from; });
            if (it != plan.moves.end())
                *it = m;
            else
                plan.moves.push_back(m);
        }
    }
    return PlanReading::Read;
}

void RenameHistory::Prune(long long now)
{
    // What a plan's write killed midway left behind.
    StateFiles::RemoveStaleTemporaries(Sub, 24 * 60 * 60);
    Refresh();
    std::vector<std::string> commands;
    // Attachments are not counted, so a command with many amendments uses up one place.
    for (const auto& [name, head] : m_heads)
        if (!IsAttachment(head.kind))
            commands.push_back(name);
    std::set<std::string> removed;
    // A plan goes only when it is both outside the newest KeptCommands and older than KeptSeconds.
    // If 3 were kept, 5 commands would put the two oldest up for removal; with 2 commands kept is
    // 2 and the loop does not run. Adding kept to i, not subtracting it from the size, keeps the
    // unsigned sum from wrapping.
    const std::size_t kept = std::min(commands.size(), static_cast<std::size_t>(KeptCommands));
    for (std::size_t i = 0; i + kept < commands.size(); ++i) {
        const RenamePlan& head = m_heads[commands[i]];
        // Noted only when the file really went, so that a plan that could not be removed keeps its
        // amendments and its Done mark.
        if (head.time < now - KeptSeconds && StateFiles::Remove(Sub, commands[i]))
            removed.insert(commands[i]);
    }
    for (const auto& [name, head] : m_heads)
        if (IsAttachment(head.kind) && removed.count(head.reverts))
            StateFiles::Remove(Sub, name);
    Refresh();
}

std::vector<std::string> RenameHistory::TakeWarnings()
{
    std::vector<std::string> taken;
    // The swap empties the list, so a warning is handed out once.
    taken.swap(m_warnings);
    return taken;
}
