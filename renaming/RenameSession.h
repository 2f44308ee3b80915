#pragma once
#include "platform/FileServices.h"
#include "renaming/NameChange.h"
#include "renaming/PastCommand.h"
#include "renaming/PlatformFileServices.h"
#include "renaming/RenameContext.h"
#include "renaming/RenameHistory.h"
#include "renaming/WalkState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BegunRename;
class IDialogs;
class IRenamePanel;
class IWalkInput;
class IWalkStatus;

// What a front end does once a command has returned: what its status line
// shows, and whether it closes now.
struct CommandEnd {
    // A short note in place of the walk's outcome; none keeps the outcome.
    std::optional<QString> state;
    // What can be taken back now, shown after the outcome; none leaves the
    // line as it is.
    std::optional<QStringList> hints;
    // The front end was asked to close while the command ran.
    bool close = false;
};

// The renaming commands as every front end runs them, one at a time: the walk
// over a list, the single file, undo and redo, and what can be taken back in a
// folder. Owns what they share: the file services, the walk state and the
// history of plans; whether plans can be written is checked before each
// command that renames, and told once when they cannot. The platform's errors
// raised in a command pass to the caller.
class RenameSession {
public:
    // The dialogs the commands ask and tell through; progress is told how
    // far a walk has got.
    RenameSession(IDialogs& dialogs, IWalkStatus& progress);

    void SetDialogs(IDialogs& dialogs) { m_dialogs = &dialogs; }
    // The history the commands plan their renames in; nullptr turns it off,
    // so that nothing can be undone.
    void SetHistory(RenameHistory* history) { m_history = history; }
    // Told of each rename as it is made, by every command (see PlatformFileServices).
    void SetMoveObserver(PlatformFileServices::MoveObserver observer) { m_fileServices.SetMoveObserver(std::move(observer)); }
    // The front end's input while a walk runs (see IWalkInput).
    void SetInput(IWalkInput* input) { m_walkState.SetInput(input); }
    // How a case change onto a taken name is told (see RenameContext).
    void SetTakenNamesSkipped(bool skipped) { m_takenNamesSkipped = skipped; }
    // How a file under its new name already is counted (see RenameContext).
    void SetOwnNameDone(bool done) { m_ownNameDone = done; }
    // A stop asked for from outside the event loop, read after every file (see WalkState).
    void SetStopTest(bool (*stopTest)()) { m_walkState.SetStopTest(stopTest); }
    // For a front end that shows no hints and runs one command over many
    // folders (the command line): a command's end carries no hints, so the
    // history is not read again after each folder, and the history is probed
    // for room before the first command alone. A plan that cannot be written
    // after all is still told, before that folder's first move.
    void SetOneCommandOverFolders(bool one) { m_oneCommandOverFolders = one; }

    // At the front end's start: plans kept no longer go; whether plans can be written.
    void Start();
    bool Running() const { return m_walkState.Running(); }
    // Whether undo and redo have a history to go by.
    bool HasHistory() const { return m_history != nullptr; }
    // A close asked for while a command runs is noted, and made once it returns.
    bool MayClose();

    // The command on panel's list (wholeList) or its highlighted file. The
    // hints of the end are about the folder of shown, the panel the user sees.
    // Nothing is done while another command runs.
    CommandEnd Rename(IRenamePanel& panel, IRenamePanel& shown, const NameChange& change, bool wholeList);
    // For a command over several folders: the command on panel's whole list
    // begun ahead, its list taken, its folder held and its plan written while
    // the command before it walks (see RenameWalk::Begin); none while another
    // command runs. Rename(begun) then walks it, as Rename(panel, panel,
    // change, true) would have, or going away, it leaves nothing behind.
    std::unique_ptr<BegunRename> BeginRename(IRenamePanel& panel, const NameChange& change);
    CommandEnd Rename(BegunRename& begun);
    // Takes back the newest command in the panel's folder, or does the newest undo again.
    CommandEnd Undo(IRenamePanel& panel, IRenamePanel& shown);
    CommandEnd Redo(IRenamePanel& panel, IRenamePanel& shown);
    // A panel over the folder at this path (with its final "/", as recorded),
    // for the take-back of one folder's part of a command over several
    // folders; nullptr when there is none to be had.
    using PanelFactory = std::function<std::unique_ptr<IRenamePanel>(const std::string& folderPath)>;
    // A group for a command over top's folder and the folders below it; none
    // when that folder cannot be opened (then its commands have no group).
    std::optional<PlanGroup> NewGroup(IRenamePanel& top);
    // The commands run next (Rename) are parts of group, until it is set
    // again; none for commands of their own.
    void SetGroup(std::optional<PlanGroup> group) { m_group = std::move(group); }
    // From the top folder of commands over several folders: the parts of the
    // newest such command whose turn it is (RenameHistory::NextGroup), each
    // taken back in its own folder by the undo of that folder, through a panel
    // from panelFor (top itself for top's part). Without such a command,
    // top's own newest command, as Undo does. Stops after a part whose walk
    // was stopped or whose front end is to close. The hints are about top.
    CommandEnd UndoFromTop(IRenamePanel& top, const PanelFactory& panelFor);
    CommandEnd RedoFromTop(IRenamePanel& top, const PanelFactory& panelFor);
    // The commands of the panel's folder, newest first, as the undo and redo
    // from it as a top folder go (RenameHistory::Commands with fromTop);
    // none without a history, or where the folder cannot be opened. Plans
    // found damaged on the way are told.
    std::vector<PastCommand> Commands(IRenamePanel& folder);
    // What can be taken back in the shown panel's folder.
    CommandEnd Hints(IRenamePanel& shown);
    // Whether the newest command in the panel's folder can be taken back now.
    bool CanUndo(IRenamePanel& panel);

private:
    RenameContext Context(IRenamePanel& panel, IWalkStatus* status);
    CommandEnd Walk(BegunRename& command, IRenamePanel& shown);
    CommandEnd TakeBack(IRenamePanel& panel, IRenamePanel& shown, RenameHistory::Direction direction);
    CommandEnd TakeBackFromTop(IRenamePanel& top, const PanelFactory& panelFor, RenameHistory::Direction direction);
    // Before a command renames: whether its renames can be taken back; told
    // once when they cannot.
    void CheckHistory();
    // The renames cannot be taken back: the hints say so until the next
    // command that plans, and the first time it is also told. Also when a
    // command's plan could not be written after all.
    void HistoryOff();

    IDialogs* m_dialogs;
    IWalkStatus& m_progress;
    PlatformFileServices m_fileServices;
    WalkState m_walkState;
    RenameHistory m_ownHistory;
    RenameHistory* m_history = &m_ownHistory;
    bool m_historyOff = false;
    bool m_takenNamesSkipped = false;
    bool m_ownNameDone = false;
    bool m_historyOffTold = false;
    std::optional<PlanGroup> m_group;
    bool m_oneCommandOverFolders = false;
    bool m_historyProbed = false;
};
