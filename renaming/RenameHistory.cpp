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
    head.moveCount = plan.moves.size();
    return RecordText(head, PlanText(plan), lock);
}

std::string RenameHistory::RecordText(const RenamePlan& head, const std::string& text, StateFiles::Lock* lock)
{
    const std::string name = NewPlanName();
    if (!StateFiles::WriteDurably(Sub, name, text, lock)) {
        std::fprintf(stderr, "korvalo: the plan of a rename could not be written in %s/%s; it cannot be undone\n",
                     StateFiles::Folder().c_str(), Sub.c_str());
        return {};
    }
    RenamePlan kept = head;
    kept.moves.clear();
    m_heads[name] = std::move(kept);
    return name;
}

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
    const std::string kept = NewPlanName();
    m_unwritten[kept] = mark;
    m_heads[kept] = std::move(mark);
    return kept;
}

void RenameHistory::Forget(const std::string& name)
{
    m_unwritten.erase(name);
    Refresh();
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
    m_heads.erase(name);
    m_warnings.push_back(name);
}

void RenameHistory::Refresh()
{
    std::set<std::string> present;
    for (const std::string& name : StateFiles::List(Sub)) {
        if (!IsPlanName(name))
            continue;
        present.insert(name);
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
        const PlanReading reading = read == StateFiles::Reading::Read ? ReadPlanHead(text, head) : PlanReading::Damaged;
        if (reading != PlanReading::Read) {
            Damaged(name, reading);
            present.erase(name);
            continue;
        }
        m_heads[name] = std::move(head);
    }
    for (auto it = m_heads.begin(); it != m_heads.end();)
        it = present.count(it->first) || m_unwritten.count(it->first) ? std::next(it) : m_heads.erase(it);
}

std::optional<RenameHistory::Entry> RenameHistory::Next(Direction direction, const FolderIdentity& identity)
{
    Refresh();
    // The plans of the folder, replayed: a command clears what could be
    // redone, an undo puts itself on the redo side, a redo on the undo side.
    // What they took back leaves its side only when they went through to
    // the end: an undo stopped by Escape or a kill can be gone on with.
    std::set<std::string> done;
    for (const auto& [name, head] : m_heads)
        if (head.kind == RenamePlan::Kind::Done && SameFolder(head.identity, identity))
            done.insert(head.reverts);
    std::vector<std::string> undo, redo;
    for (const auto& [name, head] : m_heads) {
        if (!SameFolder(head.identity, identity))
            continue;
        switch (head.kind) {
        case RenamePlan::Kind::Rename:
            undo.push_back(name);
            redo.clear();
            break;
        // One that had nothing to move is no step to take back in turn.
        case RenamePlan::Kind::Undo:
            if (done.count(name))
                Erase(undo, head.reverts);
            if (head.moveCount > 0)
                redo.push_back(name);
            break;
        case RenamePlan::Kind::Redo:
            if (done.count(name))
                Erase(redo, head.reverts);
            if (head.moveCount > 0)
                undo.push_back(name);
            break;
        case RenamePlan::Kind::Amend:
        case RenamePlan::Kind::Done:
            break;
        }
    }
    const std::vector<std::string>& stack = direction == Direction::Undo ? undo : redo;
    if (stack.empty())
        return std::nullopt;
    return Entry{stack.back(), m_heads[stack.back()]};
}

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
            Damaged(name, PlanReading::Damaged);
            return PlanReading::Damaged;
        }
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
    for (const auto& [name, head] : m_heads)
        if (!IsAttachment(head.kind))
            commands.push_back(name);
    std::set<std::string> removed;
    const std::size_t kept = std::min(commands.size(), static_cast<std::size_t>(KeptCommands));
    for (std::size_t i = 0; i + kept < commands.size(); ++i) {
        const RenamePlan& head = m_heads[commands[i]];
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
    taken.swap(m_warnings);
    return taken;
}
