#pragma once
#include "name_rules/NameRules.h"
#include "renaming/RenameWalk.h"

#include <functional>
#include <string>

class IDialogs;
class IFileServices;
class IRenamePanel;
class IWalkStatus;
class RenameHistory;
class WalkState;

// The first page's commands: every listed name, or the one at the list's
// current index, rewritten in the chosen case in the same folder.
class CaseRenaming {
public:
    // caseMode is asked at each file, so a change made meanwhile applies to the
    // files after it. The walk over the list reports to status, and every
    // command writes its plan to history, when given.
    CaseRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files, WalkState& state,
                 std::function<NameCase()> caseMode, IWalkStatus* status = nullptr, RenameHistory* history = nullptr);

    void RenameList();
    // Throws EListError when the current index names no row; then nothing is renamed or re-read.
    void RenameFile();

private:
    // Does not go on when the folder itself failed.
    RenameWalk::Step RenameOne(const std::string& folderPrefix, const std::string& name);
    // The name the file gets in the case chosen now; "" when it keeps its name.
    std::string Target(const std::string& name) const;

    IRenamePanel& m_panel;
    IDialogs& m_dialogs;
    IFileServices& m_files;
    WalkState& m_state;
    std::function<NameCase()> m_caseMode;
    IWalkStatus* m_status;
    RenameHistory* m_history;
    // The paths of the file being moved, their storage kept from file to file.
    std::string m_oldPath;
    std::string m_newPath;
};
