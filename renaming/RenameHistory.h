#pragma once
#include "platform/StateFiles.h"
#include "renaming/PastCommand.h"
#include "renaming/PlanWriting.h"
#include "renaming/RenamePlan.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The plans of this user's renaming commands, kept in the state folder for
// the undo and redo of each folder. A plan is written whole before the
// command's first move and never changed; the disk tells how far it got.
class RenameHistory {
public:
    // Kept: the plans of the last 30 days, or of the last 100 commands
    // when that keeps more.
    static constexpr int KeptCommands = 100;
    static constexpr long long KeptSeconds = 30LL * 24 * 60 * 60;

    // Bigger plans are never read: a million moves of long names fit.
    static constexpr std::size_t MaxPlanBytes = std::size_t(512) << 20;

    // The plan's name; "" when it could not be written, and then the
    // command runs without a way back. With lock, the plan stays locked
    // while its command runs (see Busy).
    std::string Record(const RenamePlan& plan, StateFiles::Lock* lock = nullptr);
    // The same for a plan whose text is made already (PlanHeadText ...
    // EndPlanText); head is the plan without its moves.
    std::string RecordText(const RenamePlan& head, const std::string& text, StateFiles::Lock* lock = nullptr);
    // The same, written on a thread of its own meanwhile; FinishRecord then
    // gives what RecordText would have.
    std::unique_ptr<PlanWriting> StartRecordText(const RenamePlan& head, std::string text);
    std::string FinishRecord(PlanWriting& writing, StateFiles::Lock* lock = nullptr);
    // In place of a command's plan that could not be written: the command
    // is marked as one that cannot be taken back, so that no undo in its
    // folder goes past it to the command before, which it may have changed
    // further. The mark is a plan of no moves (head's are left out), written
    // when there is room for it, else kept in this history for as long as it
    // lives. The notice is told first. The mark's name, for Forget.
    std::string RecordUnplanned(const RenamePlan& head, StateFiles::Lock* lock = nullptr);
    // Told, before its first move, of each command that runs without its plan.
    void SetUnplannedNotice(std::function<void()> notice) { m_unplannedNotice = std::move(notice); }
    // Removes the plan of a command that moved no file, with what was
    // written about it: it would be an undo step that does nothing.
    void Forget(const std::string& name);
    // Whether plans can be written now; without, commands have no undo.
    bool Usable() const;
    // Where the plans are kept, with a final "/".
    static std::string Folder();
    // Whether the command of the plan is still running, here or in another window.
    bool Busy(const std::string& name) const;
    // When the plan was written, in nanoseconds since 1970, from its name; 0
    // when the name tells none. Every file it records was there by then.
    static long long PlanTime(const std::string& name);

    enum class Direction { Undo, Redo };
    struct Entry {
        std::string name;
        RenamePlan head; // without its moves
        // A command that ran without its plan (RecordUnplanned): neither it
        // nor any before it can be taken back.
        bool Unplanned() const { return head.kind == RenamePlan::Kind::Rename && head.moveCount == 0; }
    };
    // The plan that the next undo (or redo) in this folder takes back.
    // The folder is known by its identity alone: mounted at another place,
    // or seen through another path, it is the same folder.
    std::optional<Entry> Next(Direction direction, const FolderIdentity& identity);
    // The folder's commands, newest first: its renames, undos and redos,
    // with what was written about each folded in, and which of them the
    // next undo and the next redo in the folder take back. fromTop lists them
    // as the folder's undo and redo from the top (NextGroup) go: each command
    // over several folders made from it is one entry, in place of its own
    // part, and the marks are those of NextGroup's steps where there are any
    // (on the folder's own part when that is listed, else on the command).
    std::vector<PastCommand> Commands(const FolderIdentity& identity, bool fromTop = false);

    // A group for a new command over the folder and the folders below it.
    static PlanGroup NewGroup(const std::string& folder, const FolderIdentity& identity);
    // One folder's part of a command over several folders, as its plan recorded it.
    struct GroupPart {
        std::string folder; // the path, with its final "/"
        FolderIdentity identity;
        std::string plan;   // the plan the folder's next undo (or redo) takes back
    };
    struct GroupStep {
        PlanGroup group;
        std::vector<GroupPart> parts; // by path, the top folder first
    };
    // What an undo (or redo) from the top folder takes back: the folders
    // whose next step is a part of the newest command over several folders
    // made from top, when that is newer than top's own next step that is
    // not a part of it. None otherwise: then it is top's own next step.
    std::optional<GroupStep> NextGroup(Direction direction, const FolderIdentity& top);

    // The newest plan made at this path in a folder that is no longer there
    // (another folder has its name now), when it is newer than any plan of
    // the folder there now.
    std::optional<Entry> Stale(const std::string& folder, const FolderIdentity& identity);
    // The whole plan, with the moves that were made to other names than
    // planned put in. A plan found damaged or from a newer version is set
    // aside and told once through TakeWarnings.
    PlanReading Load(const std::string& name, RenamePlan& plan);

    // Removes what is kept no longer; now in seconds since 1970.
    void Prune(long long now);
    // The plans found damaged or from a newer version since the last call.
    std::vector<std::string> TakeWarnings();

private:
    // The folder's plans replayed (see Next): the names on each side, the
    // newest last, and the take-backs that went through to their end.
    struct Sides {
        std::vector<std::string> undo, redo;
        std::set<std::string> done;
    };
    Sides Replay(const FolderIdentity& identity) const;
    // A plan's name once its writing has ended, "" when it could not be written.
    std::string Recorded(const std::string& name, const RenamePlan& head, bool written);
    std::vector<PastCommand> FolderCommands(const FolderIdentity& identity);
    void Refresh();
    void Damaged(const std::string& name, PlanReading reading);

    std::map<std::string, RenamePlan> m_heads; // by name, which sorts by time
    // The marks of RecordUnplanned that could not be written either.
    std::map<std::string, RenamePlan> m_unwritten;
    std::function<void()> m_unplannedNotice;
    std::vector<std::string> m_warnings;
};
