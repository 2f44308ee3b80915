#include "UndoRenaming.h"

#include "name_rules/NameRules.h"
#include "renaming/IDialogs.h"
#include "renaming/HoldFolder.h"
#include "renaming/IFileServices.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WalkKind KindOf(RenameHistory::Direction direction)
{
    return direction == RenameHistory::Direction::Undo ? WalkKind::Undo : WalkKind::Redo;
}

// The take-back's own plan, of kind's moves in the folder, which take back the
// plan named reverts; of that plan's group, so that a redo from the group's
// top folder finds it.
RenamePlan TakeBackPlan(WalkKind kind, const std::string& prefix, const FolderIdentity& identity,
                        const std::string& reverts, const std::optional<PlanGroup>& group,
                        std::vector<PlannedMove> moves)
{
    RenamePlan takeBack;
    takeBack.folder = prefix;
    takeBack.identity = identity;
    takeBack.command = kind == WalkKind::Undo ? "undo" : "redo";
    takeBack.time = Now();
    takeBack.kind = kind == WalkKind::Undo ? RenamePlan::Kind::Undo : RenamePlan::Kind::Redo;
    takeBack.reverts = reverts;
    takeBack.group = group;
    takeBack.moves = std::move(moves);
    return takeBack;
}

} // namespace

UndoRenaming::UndoRenaming(const RenameContext& context) : m_context(context)
{
}

std::optional<RenameHistory::Entry> UndoRenaming::NextIn(const IHeldFolder& folder, RenameHistory::Direction direction)
{
    const std::optional<FolderIdentity> identity = folder.Identity();
    if (!m_context.history || !identity)
        return std::nullopt;
    return m_context.history->Next(direction, *identity);
}

bool UndoRenaming::CanUndo(const IHeldFolder& folder)
{
    const auto next = NextIn(folder, RenameHistory::Direction::Undo);
    return next && !next->Unplanned();
}

bool UndoRenaming::CanRedo(const IHeldFolder& folder)
{
    return NextIn(folder, RenameHistory::Direction::Redo).has_value();
}

bool UndoRenaming::CanUndo()
{
    return CanUndo(*HoldFolder(m_context.files, m_context.panel, FolderPrefix(m_context.panel.Folder())));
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
    const std::vector<std::string> damaged = m_context.history->TakeWarnings();
    if (damaged.empty())
        return false;
    m_context.dialogs.ShowMessage(HistoryDamagedText());
    // Names sort by time; a plan unreadable at its head tells no folder.
    return !next
        || std::any_of(damaged.begin(), damaged.end(), [&](const std::string& name) { return name > next->name; });
}

bool UndoRenaming::TakeBack(RenameHistory::Direction direction)
{
    if (!m_context.history)
        return false;
    // The folder is held from its check to the last move, the question
    // included: a folder put in its place meanwhile gets none of the moves.
    const std::unique_ptr<IHeldFolder> held =
        HoldFolder(m_context.files, m_context.panel, FolderPrefix(m_context.panel.Folder()));
    return TakeBackIn(*held, direction);
}

bool UndoRenaming::TakeBackIn(IHeldFolder& folder, RenameHistory::Direction direction)
{
    const WalkKind kind = KindOf(direction);
    const std::string& prefix = folder.Prefix();

    // What to take back, and which of its moves the disk shows as made: the
    // file is under the name it was given, as the same file (by its id).
    const std::optional<FolderIdentity> identity = folder.Identity();
    FileIdMap ids;
    // Room for the listed files from the start: a folder of 100,000 is
    // read without the map growing through a dozen rehashes.
    ids.reserve(static_cast<std::size_t>(std::max(0, m_context.panel.Count())));
    if (!identity || !folder.ReadIds(ids))
        return false;
    auto choice = Choose(prefix, *identity, direction);
    if (const bool* answer = std::get_if<bool>(&choice))
        return *answer;
    Chosen& chosen = std::get<Chosen>(choice);
    // Every file the plan knows was there when it was written; one made
    // since under a number given again is another file.
    const long long bornBy = RenameHistory::PlanTime(chosen.name);
    Skipped skipped;
    std::vector<PlannedMove> moves = MovesBack(folder, ids, chosen.plan, bornBy, skipped);
    // The reading is done with: not kept through the question and the walk.
    FileIdMap().swap(ids);

    if (!moves.empty() && !Confirmed(kind, moves.size(), prefix))
        return true;

    // Planned like any command, before the first move, so that it can be
    // taken back in its turn, and locked while it runs; with no moves it
    // still marks its plan done.
    RenamePlan takeBack = TakeBackPlan(kind, prefix, *identity, chosen.name, chosen.plan.group, std::move(moves));
    StateFiles::Lock running;
    const std::string takeBackName = m_context.history->Record(takeBack, &running);

    const WalkTally walked = WalkBack(folder, kind, takeBack.moves, bornBy, skipped);
    // What was left is told before the turn ends: ended first, a kill or a
    // close in between would leave the files untold of, and the next undo
    // would go on past them to the command before.
    if (!skipped.empty())
        m_context.dialogs.ShowMessage(TakeBackSkippedText(kind, skipped));
    // That one was no step for the user: this take-back goes on to the one before.
    if (EndTurn(takeBack, takeBackName, running, walked, !skipped.empty()))
        return TakeBackIn(folder, direction);
    return true;
}

std::variant<UndoRenaming::Chosen, bool> UndoRenaming::Choose(const std::string& prefix, const FolderIdentity& identity,
                                                              RenameHistory::Direction direction)
{
    RenameHistory& history = *m_context.history;
    IDialogs& dialogs = m_context.dialogs;
    const auto next = history.Next(direction, identity);
    // Told, that one was this undo: the next one goes on to the step before.
    if (TellDamaged(next))
        return false;
    if (next && !m_groupId.empty() && (!next->head.group || next->head.group->id != m_groupId))
        return false;
    if (!next) {
        if (direction == RenameHistory::Direction::Undo && history.Stale(prefix, identity))
            dialogs.ShowMessage(PlanOfOtherFolderText(prefix));
        return false;
    }
    // Its command still runs, in another window: what it has done so far
    // is not all it will do.
    if (history.Busy(next->name)) {
        dialogs.ShowMessage(TakeBackBusyText(KindOf(direction), prefix));
        return true;
    }
    if (next->Unplanned()) {
        dialogs.ShowMessage(UnplannedCommandText(prefix));
        return false;
    }
    Chosen chosen{next->name, {}};
    if (history.Load(chosen.name, chosen.plan) != PlanReading::Read || !SameFolder(chosen.plan.identity, identity)) {
        history.TakeWarnings();
        dialogs.ShowMessage(PlanDamagedText(prefix));
        return false;
    }
    return chosen;
}

std::vector<PlannedMove> UndoRenaming::MovesBack(const IHeldFolder& folder, const FileIdMap& ids, RenamePlan& plan,
                                                 long long bornBy, Skipped& skipped)
{
    std::vector<PlannedMove> moves;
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
        if (now != ids.end() && folder.FileIdIs(m.id, now->second)) {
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
                first, last, [&](const auto& f) { return folder.FileIdIs(m.id, f.second->second); });
            if (same != last && folder.FileIs(m.to, m.id, bornBy)) {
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
        if (before != ids.end() && folder.FileIdIs(m.id, before->second))
            continue;
        skipped.emplace_back(m.to, now == ids.end() ? TakeBackSkip::Gone : TakeBackSkip::Replaced);
    }
    return moves;
}

bool UndoRenaming::Confirmed(WalkKind kind, std::size_t count, const std::string& prefix)
{
    return m_context.dialogs.MessageDlg(TakeBackQuestionText(kind, static_cast<long long>(count), prefix),
                                        mtConfirmation, mbDa | mbNet)
        == mrYes;
}

WalkTally UndoRenaming::WalkBack(IHeldFolder& folder, WalkKind kind, std::vector<PlannedMove>& moves, long long bornBy,
                                 Skipped& skipped)
{
    // Written, the plan lends its present names to the walk; each move then
    // needs only its new name and its id.
    std::vector<std::string> names;
    names.reserve(moves.size());
    for (PlannedMove& m : moves)
        names.push_back(std::move(m.from));
    std::size_t i = 0;
    RenameWalk walk(m_context);
    walk.SetKind(kind);
    walk.RunNames(folder, names, [&](IHeldFolder& held, const std::string& name) -> RenameWalk::Step {
        const PlannedMove& m = moves[i++];
        // Checked right before its move: the file may have been replaced
        // while the question was open.
        if (!held.FileIs(name, m.id, bornBy)) {
            // Gone (another window may have taken it back first), or another file in its place.
            const bool gone = !held.Exists(name, 0);
            skipped.emplace_back(name, gone ? TakeBackSkip::Gone : TakeBackSkip::Replaced);
            return {FileOutcome::Skipped};
        }
        const MoveResult result = held.Move(name, m.to);
        if (result)
            return {FileOutcome::Renamed};
        if (const int cause = held.FolderFailure(name, result)) {
            m_context.dialogs.ShowMessage(FolderProblemText(held.Prefix(), cause));
            return {FileOutcome::Failed, false};
        }
        const bool nameTaken = held.Exists(m.to, 0);
        skipped.emplace_back(name, nameTaken ? TakeBackSkip::NameTaken : TakeBackSkip::Failed);
        return {nameTaken ? FileOutcome::Skipped : FileOutcome::Failed};
    });
    return walk.Tally();
}

bool UndoRenaming::EndTurn(const RenamePlan& takeBack, const std::string& takeBackName, StateFiles::Lock& running,
                           const WalkTally& walked, bool anySkipped)
{
    if (takeBackName.empty())
        return false;
    // One that moved nothing leaves no step behind: its command stays to be
    // taken back once what was in the way is gone.
    if (!takeBack.moves.empty() && walked.renamed == 0) {
        running.Release();
        m_context.history->Forget(takeBackName);
        return false;
    }
    // Only an undo that went to its end ends its command's turn; one
    // stopped midway leaves the command to be taken back further.
    if (walked.Stopped())
        return false;
    RenamePlan done;
    done.folder = takeBack.folder;
    done.identity = takeBack.identity;
    done.command = takeBack.command;
    done.time = Now();
    done.kind = RenamePlan::Kind::Done;
    done.reverts = takeBackName;
    // A command of which the disk shows nothing done (killed before its
    // first move, or taken back in full by an undo killed before it could
    // say so) was no step for the user.
    return !m_context.history->Record(done).empty() && takeBack.moves.empty() && !anySkipped;
}
