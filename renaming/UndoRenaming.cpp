#include "UndoRenaming.h"

#include "name_rules/NameRules.h"
#include "platform/dialogs/Dialogs.h"
#include "renaming/HeldFolder.h"
#include "renaming/IFileServices.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"
#include "renaming/WalkTally.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Skipped = std::vector<std::pair<std::string, TakeBackSkip>>;

long long Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

UndoRenaming::UndoRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files, WalkState& state,
                           RenameHistory& history, IWalkStatus* status)
    : m_panel(panel), m_dialogs(dialogs), m_files(files), m_state(state), m_history(history), m_status(status)
{
}

std::optional<RenameHistory::Entry> UndoRenaming::NextHere(RenameHistory::Direction direction)
{
    const std::string prefix = FolderPrefix(m_panel.Folder());
    const HeldFolder held(m_files, m_panel, prefix);
    FolderIdentity identity;
    if (!m_files.DescribeHeldFolder(identity, nullptr))
        return std::nullopt;
    return m_history.Next(direction, identity);
}

bool UndoRenaming::CanUndo()
{
    const auto next = NextHere(RenameHistory::Direction::Undo);
    return next && !next->Unplanned();
}

bool UndoRenaming::CanRedo()
{
    return NextHere(RenameHistory::Direction::Redo).has_value();
}

bool UndoRenaming::Undo()
{
    return TakeBack(RenameHistory::Direction::Undo);
}

bool UndoRenaming::Redo()
{
    return TakeBack(RenameHistory::Direction::Redo);
}

bool UndoRenaming::TellDamaged(const std::optional<RenameHistory::Entry>& next)
{
    const std::vector<std::string> damaged = m_history.TakeWarnings();
    if (damaged.empty())
        return false;
    m_dialogs.ShowMessage(HistoryDamagedText());
    // Names sort by time; a plan unreadable at its head tells no folder.
    return !next
        || std::any_of(damaged.begin(), damaged.end(), [&](const std::string& name) { return name > next->name; });
}

bool UndoRenaming::TakeBack(RenameHistory::Direction direction)
{
    const WalkKind kind = direction == RenameHistory::Direction::Undo ? WalkKind::Undo : WalkKind::Redo;
    const std::string prefix = FolderPrefix(m_panel.Folder());

    // The folder is held from its check to the last move, the question
    // included: a folder put in its place meanwhile gets none of the moves.
    const HeldFolder held(m_files, m_panel, prefix);

    // What to take back, and which of its moves the disk shows as made: the
    // file is under the name it was given, as the same file (by its id).
    RenamePlan plan;
    std::string planName;
    std::vector<PlannedMove> moves;
    Skipped skipped;
    FolderIdentity identity;
    // Every file the plan knows was there when it was written; one made
    // since under a number given again is another file.
    long long bornBy = 0;
    {
        FileIdMap ids;
        // Room for the listed files from the start: a folder of 100,000 is
        // read without the map growing through a dozen rehashes.
        ids.reserve(static_cast<std::size_t>(std::max(0, m_panel.Count())));
        if (!m_files.DescribeHeldFolder(identity, &ids))
            return false;
        const auto next = m_history.Next(direction, identity);
        // Told, that one was this undo: the next one goes on to the step before.
        if (TellDamaged(next))
            return false;
        if (!next) {
            if (direction == RenameHistory::Direction::Undo && m_history.Stale(prefix, identity))
                m_dialogs.ShowMessage(PlanOfOtherFolderText(prefix));
            return false;
        }
        planName = next->name;
        bornBy = RenameHistory::PlanTime(planName);
        // Its command still runs, in another window: what it has done so far
        // is not all it will do.
        if (m_history.Busy(planName)) {
            m_dialogs.ShowMessage(TakeBackBusyText(kind, prefix));
            return true;
        }
        if (next->Unplanned()) {
            m_dialogs.ShowMessage(UnplannedCommandText(prefix));
            return false;
        }
        if (m_history.Load(planName, plan) != PlanReading::Read || !SameFolder(plan.identity, identity)) {
            m_history.TakeWarnings();
            m_dialogs.ShowMessage(PlanDamagedText(prefix));
            return false;
        }
        // A file listed twice (two parts of the mask matched it) was planned
        // twice: each entry of the folder's reading is taken once, known by
        // its address there.
        std::unordered_set<const std::string*> taken;
        taken.reserve(plan.moves.size());
        moves.reserve(plan.moves.size());
        // Names by their lower case, made at the first name not found as spelt.
        std::unordered_multimap<std::string, const std::pair<const std::string, unsigned long long>*> folded;
        // One pass over the plan, each record checked against the folder's
        // reading alone; the plan's names move on into the undo's own plan.
        for (PlannedMove& m : plan.moves) {
            // The undo's own plan holds the id read now, which may say more
            // than the recorded one.
            const auto now = ids.find(m.to);
            if (now != ids.end() && m_files.HeldFileIdIs(m.id, now->second)) {
                if (taken.insert(&now->first).second)
                    moves.push_back({std::move(m.to), std::move(m.from), now->second});
                continue;
            }
            // Spelt otherwise since (another program changed its case), on a
            // volume that ignores case: the name given still finds the file.
            if (now == ids.end()) {
                if (folded.empty())
                    for (const auto& entry : ids)
                        folded.emplace(FoldNameCase(entry.first), &entry);
                const auto [first, last] = folded.equal_range(FoldNameCase(m.to));
                const auto same = std::find_if(
                    first, last, [&](const auto& f) { return m_files.HeldFileIdIs(m.id, f.second->second); });
                if (same != last && m_files.HeldFileIs(m.to, m.id, bornBy)) {
                    // Spelt as before the command: never made, or taken back already.
                    if (same->second->first == m.from)
                        continue;
                    if (taken.insert(&same->second->first).second)
                        moves.push_back({same->second->first, std::move(m.from), same->second->second});
                    continue;
                }
            }
            // Never made, or taken back already: nothing to do.
            const auto before = ids.find(m.from);
            if (before != ids.end() && m_files.HeldFileIdIs(m.id, before->second))
                continue;
            skipped.emplace_back(m.to, now == ids.end() ? TakeBackSkip::Gone : TakeBackSkip::Replaced);
        }
    }

    if (!moves.empty()
        && m_dialogs.MessageDlg(TakeBackQuestionText(kind, static_cast<long long>(moves.size()), prefix),
                               mtConfirmation, mbDa | mbNet)
            != mrYes)
        return true;

    // Planned like any command, before the first move, so that it can be
    // taken back in its turn, and locked while it runs; with no moves it
    // still marks its plan done.
    RenamePlan takeBack;
    takeBack.folder = prefix;
    takeBack.identity = identity;
    takeBack.command = kind == WalkKind::Undo ? "undo" : "redo";
    takeBack.time = Now();
    takeBack.kind = kind == WalkKind::Undo ? RenamePlan::Kind::Undo : RenamePlan::Kind::Redo;
    takeBack.reverts = planName;
    takeBack.moves = std::move(moves);
    StateFiles::Lock running;
    const std::string takeBackName = m_history.Record(takeBack, &running);

    // Written, the plan lends its present names to the walk; each move then
    // needs only its new name and its id.
    const std::vector<PlannedMove>& planned = takeBack.moves;
    std::vector<std::string> names;
    names.reserve(takeBack.moves.size());
    for (PlannedMove& m : takeBack.moves)
        names.push_back(std::move(m.from));
    std::size_t i = 0;
    int moved = 0;
    RenameWalk walk(m_panel, m_files, m_state, m_status);
    walk.SetKind(kind);
    walk.RunNames(names, [&](const std::string& folderPrefix, const std::string& name) -> RenameWalk::Step {
        const PlannedMove& m = planned[i++];
        // Checked right before its move: the file may have been replaced
        // while the question was open.
        if (!m_files.HeldFileIs(name, m.id, bornBy)) {
            // Gone (another window may have taken it back first), or another file in its place.
            const bool gone = !m_files.FileExists(folderPrefix + name, 0);
            skipped.emplace_back(name, gone ? TakeBackSkip::Gone : TakeBackSkip::Replaced);
            return {FileOutcome::Skipped};
        }
        const MoveResult result = m_files.MoveFileNoReplace(folderPrefix + name, folderPrefix + m.to);
        if (result) {
            ++moved;
            return {FileOutcome::Renamed};
        }
        if (const int cause = m_files.FolderFailure(folderPrefix + name, result)) {
            m_dialogs.ShowMessage(FolderProblemText(folderPrefix, cause));
            return {FileOutcome::Failed, false};
        }
        const bool taken = m_files.FileExists(folderPrefix + m.to, 0);
        skipped.emplace_back(name, taken ? TakeBackSkip::NameTaken : TakeBackSkip::Failed);
        return {taken ? FileOutcome::Skipped : FileOutcome::Failed};
    });
    // One that moved nothing leaves no step behind: its command stays to be
    // taken back once what was in the way is gone.
    if (!takeBackName.empty() && !planned.empty() && moved == 0) {
        running.Release();
        m_history.Forget(takeBackName);
    } else if (!takeBackName.empty() && !walk.Tally().Stopped()) {
        // Only an undo that went to its end ends its command's turn; one
        // stopped midway leaves the command to be taken back further.
        RenamePlan done;
        done.folder = prefix;
        done.identity = identity;
        done.command = takeBack.command;
        done.time = Now();
        done.kind = RenamePlan::Kind::Done;
        done.reverts = takeBackName;
        // A command of which the disk shows nothing done (killed before its
        // first move, or taken back in full by an undo killed before it could
        // say so) was no step for the user: this undo goes on to the one before.
        if (!m_history.Record(done).empty() && planned.empty() && skipped.empty())
            return TakeBack(direction);
    }
    if (!skipped.empty())
        m_dialogs.ShowMessage(TakeBackSkippedText(kind, skipped));
    return true;
}
