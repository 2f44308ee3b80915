#pragma once
#include "platform/FileIds.h"
#include "platform/StateFiles.h"
#include "renaming/RenameContext.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenamePlan.h"
#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class IHeldFolder;

// Takes back the newest renaming command in the list's folder (undo), or
// the newest undo (redo), from the plans in the history and what the disk
// shows now. A file moves only while it is the same file under the name the
// command gave it, and never onto an existing name; whatever is left as it
// was is told in one message at the end. The undo is a command of its own:
// asked once, planned in the history first, walked like the others.
class UndoRenaming {
public:
    // The plans are context.history's; without one there is nothing to take back.
    explicit UndoRenaming(const RenameContext& context);

    // Whether an undo (or a redo) in the folder held would find a step to
    // take back there; the one place that decides it.
    bool CanUndo(const IHeldFolder& folder);
    bool CanRedo(const IHeldFolder& folder);
    // The same for undo in the list's folder, held meanwhile.
    bool CanUndo();
    // Takes back only a plan of the command over several folders whose
    // group id this is: where the folder's next step is another, there is
    // nothing to take back in it. For the parts of such a command taken back
    // from its top folder; the checks are those of any undo.
    void KeepToGroup(std::string groupId) { m_groupId = std::move(groupId); }
    // False when there was nothing to take back.
    bool Undo();
    bool Redo();

private:
    using Skipped = std::vector<std::pair<std::string, TakeBackSkip>>;
    // The plan a take-back follows.
    struct Chosen {
        std::string name;
        RenamePlan plan;
    };

    std::optional<RenameHistory::Entry> NextIn(const IHeldFolder& folder, RenameHistory::Direction direction);
    bool TakeBack(RenameHistory::Direction direction);
    bool TakeBackIn(IHeldFolder& folder, RenameHistory::Direction direction);
    // The plan to take back in the folder, or, where there is none to follow
    // (told why, when the user is to know), what the take-back answers.
    std::variant<Chosen, bool> Choose(const std::string& prefix, const FolderIdentity& identity,
                                      RenameHistory::Direction direction);
    // Plans found damaged on the way (of whatever folder) are told once.
    // Whether one of them is newer than next: it may have been the step to
    // take back, and the one before must not be taken in its place.
    bool TellDamaged(const std::optional<RenameHistory::Entry>& next);
    // The moves that take back those of plan the folder's reading (ids) shows
    // as made, from the name the file has now to the one before; the ones
    // that cannot be taken back go to skipped.
    std::vector<PlannedMove> MovesBack(const IHeldFolder& folder, const FileIdMap& ids, RenamePlan& plan,
                                       long long bornBy, Skipped& skipped);
    // Whether the user wants the count moves taken back.
    bool Confirmed(WalkKind kind, std::size_t count, const std::string& prefix);
    // The walk over the take-back's moves (their from names taken), each file
    // checked right before it moves; what could not be moved goes to skipped.
    WalkTally WalkBack(IHeldFolder& folder, WalkKind kind, std::vector<PlannedMove>& moves, long long bornBy,
                       Skipped& skipped);
    // Once the walk is over: a take-back that moved nothing is forgotten, one
    // that went to its end is marked done. Whether it took back a command of
    // which the disk showed nothing done, so that the one before is next.
    bool EndTurn(const RenamePlan& takeBack, const std::string& takeBackName, StateFiles::Lock& running,
                 const WalkTally& walked, bool anySkipped);

    RenameContext m_context;
    std::string m_groupId;
};
