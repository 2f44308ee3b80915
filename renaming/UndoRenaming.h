#pragma once
#include "renaming/RenameHistory.h"

#include <string>

class IDialogs;
class IFileServices;
class IRenamePanel;
class IWalkStatus;
class WalkState;

// Takes back the newest renaming command in the list's folder (undo), or
// the newest undo (redo), from the plans in the history and what the disk
// shows now. A file moves only while it is the same file under the name the
// command gave it, and never onto an existing name; whatever is left as it
// was is told in one message at the end. The undo is a command of its own:
// asked once, planned in the history first, walked like the others.
class UndoRenaming {
public:
    UndoRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files, WalkState& state,
                 RenameHistory& history, IWalkStatus* status = nullptr);

    // Whether there is something to take back in the list's folder.
    bool CanUndo();
    bool CanRedo();
    // False when there was nothing to take back.
    bool Undo();
    bool Redo();

private:
    bool TakeBack(RenameHistory::Direction direction);
    std::optional<RenameHistory::Entry> NextHere(RenameHistory::Direction direction);
    // Plans found damaged on the way (of whatever folder) are told once.
    // Whether one of them is newer than next: it may have been the step to
    // take back, and the one before must not be taken in its place.
    bool TellDamaged(const std::optional<RenameHistory::Entry>& next);

    IRenamePanel& m_panel;
    IDialogs& m_dialogs;
    IFileServices& m_files;
    WalkState& m_state;
    RenameHistory& m_history;
    IWalkStatus* m_status;
};
