#pragma once
#include "renaming/RenameWalk.h"

#include <functional>
#include <string>

class IDialogs;
class IFileServices;
class IRenamePanel;
class IWalkStatus;
class RenameHistory;
class WalkState;

// The second page's commands: every listed file, or the one at the list's
// current index, given the new extension (or none), never onto an existing file.
class ExtRenaming {
public:
    // extText gives the new-extension edit's text (UTF-8) when a command
    // starts. The walk over the list reports to status, when given.
    // Every command writes its plan to history, when given.
    ExtRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files, WalkState& state,
                std::function<std::string()> extText, IWalkStatus* status = nullptr,
                RenameHistory* history = nullptr);

    // An empty extension asks first; the list is re-read however it ends.
    void RenameList();
    // Removes without asking. Throws EListError when the current index names no row.
    void RenameFile();

private:
    enum class Conflict { Ask, Tell };
    RenameWalk::Step RenameOne(const std::string& folderPrefix, const std::string& name,
                               const std::string& ext, Conflict conflict);

    IRenamePanel& m_panel;
    IDialogs& m_dialogs;
    IFileServices& m_files;
    WalkState& m_state;
    std::function<std::string()> m_extText;
    IWalkStatus* m_status;
    RenameHistory* m_history;
};
