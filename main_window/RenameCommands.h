#pragma once
#include "main_window/NameChange.h"
#include "gui/Dialogs.h"
#include "gui/WindowWalkInput.h"
#include "renaming/PlatformFileServices.h"
#include "renaming/RenameHistory.h"
#include "renaming/WalkState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class FilePanel;
class IWalkStatus;

// What the window does once a command has returned: what its status line
// shows, and whether it closes now.
struct CommandEnd {
    // A short note in place of the walk's outcome; none keeps the outcome.
    std::optional<QString> state;
    // What can be taken back now, shown after the outcome; none leaves the
    // line as it is.
    std::optional<QStringList> hints;
    // The window was asked to close while the command ran.
    bool close = false;
};

// The window's renaming commands on its two folder and file panels: the
// walk over a list, the single file, undo and redo. Owns what they share:
// the dialogs, the file services, the walk state and the history of plans.
// A platform error raised in a command is caught here and shown in the
// general error report; the command then ends and nothing more is shown.
class RenameCommands {
public:
    // shown gives the panel of the page that is showing: the status line's
    // hints are about its folder. progress is told how far a walk has got.
    RenameCommands(FilePanel& first, FilePanel& second, std::function<FilePanel&()> shown,
                   IWalkStatus& progress);

    // The dialogs the commands show; nullptr restores the real ones.
    void SetDialogs(IDialogs* dialogs);
    // The history the commands plan their renames in; nullptr turns it off,
    // so that nothing can be undone.
    void SetHistory(RenameHistory* history) { history_ = history; }

    // At the window's start: plans kept no longer go; whether plans can be written.
    void Start();
    // A close asked for while a command runs is noted, and made once it returns.
    bool MayClose();

    // A walk over the panel's list, with the progress shown as it goes.
    CommandEnd RenameList(FilePanel& panel, const NameChange& change);
    // The panel's highlighted file alone.
    CommandEnd RenameFile(FilePanel& panel, const NameChange& change);
    // Takes back the newest command in the panel's folder, or does the newest undo again.
    CommandEnd Undo(FilePanel& panel);
    CommandEnd Redo(FilePanel& panel);
    // What can be taken back in the shown page's folder.
    CommandEnd TakeBackHints();
    // Whether the newest command in the panel's folder can be taken back now.
    bool CanUndo(const FilePanel& panel);

private:
    // Runs a command on panel, the other panel's list held meanwhile; one
    // that plans renames first checks that the history can be written.
    template <typename Command>
    CommandEnd Run(FilePanel& panel, bool plans, Command command);
    CommandEnd Rename(FilePanel& panel, const NameChange& change, bool wholeList);
    CommandEnd TakeBack(FilePanel& panel, RenameHistory::Direction direction);
    CommandEnd Hints();
    // Whether the panel's folder has a command to undo, and (asked only with
    // withRedo) an undo to redo; the folder is held once for both.
    std::pair<bool, bool> Offer(const FilePanel& panel, bool withRedo);
    // Before a command renames: whether its renames can be taken back; told
    // once when they cannot.
    void CheckHistory();
    // The renames cannot be taken back: the status line says so until the
    // next command that plans, and the first time it is also told. Also
    // when a command's plan could not be written after all.
    void HistoryOff();
    FilePanel& Other(const FilePanel& panel) const { return &panel == &first_ ? second_ : first_; }

    FilePanel& first_;
    FilePanel& second_;
    std::function<FilePanel&()> shown_;
    IWalkStatus& progress_;
    PlatformDialogs platformDialogs_;
    IDialogs* dialogs_ = &platformDialogs_;
    PlatformFileServices fileServices_;
    WindowWalkInput walkInput_;
    WalkState walkState_;
    RenameHistory ownHistory_;
    RenameHistory* history_ = &ownHistory_;
    bool historyOff_ = false;
    bool historyOffTold_ = false;
};
