#pragma once
#include "gui/Dialogs.h"
#include "gui/WindowWalkInput.h"
#include "renaming/NameChange.h"
#include "renaming/RenameSession.h"

#include <functional>

class FilePanel;
class IWalkStatus;
class RenameHistory;

// The window's renaming commands on its two folder and file panels, run by
// the renaming session: the walk over a list, the single file, undo and redo.
// While one runs, both file lists keep the rows it works on. A platform error
// raised in a command is caught here and shown in the general error report;
// the command then ends and nothing more is shown.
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
    void SetHistory(RenameHistory* history) { m_session.SetHistory(history); }

    // At the window's start: plans kept no longer go; whether plans can be written.
    void Start() { m_session.Start(); }
    // A close asked for while a command runs is noted, and made once it returns.
    bool MayClose() { return m_session.MayClose(); }
    // Whether a command is running now.
    bool Running() const { return m_session.Running(); }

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
    // Runs a command of the session on panel, both file lists held meanwhile.
    template <typename Command>
    CommandEnd Run(FilePanel& panel, Command command);
    FilePanel& Other(const FilePanel& panel) const { return &panel == &m_first ? m_second : m_first; }

    FilePanel& m_first;
    FilePanel& m_second;
    std::function<FilePanel&()> m_shown;
    PlatformDialogs m_platformDialogs;
    WindowWalkInput m_walkInput;
    RenameSession m_session;
};
