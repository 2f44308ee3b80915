#include "CaseRenaming.h"

#include "name_rules/NameRules.h"
#include "platform/dialogs/Dialogs.h"
#include "renaming/CommandJournal.h"
#include "renaming/HeldFolder.h"
#include "renaming/IFileServices.h"
#include "renaming/MoveFailure.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"
#include "renaming/WalkScope.h"

#include <string>
#include <utility>

CaseRenaming::CaseRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files,
                           WalkState& state, std::function<NameCase()> caseMode, IWalkStatus* status,
                           RenameHistory* history)
    : m_panel(panel), m_dialogs(dialogs), m_files(files), m_state(state), m_caseMode(std::move(caseMode)),
      m_status(status), m_history(history)
{
}

// No comparison with the old name: a name already in the chosen case is a
// rename onto itself, which succeeds quietly.
RenameWalk::Step CaseRenaming::RenameOne(const std::string& folderPrefix, const std::string& name)
{
    const std::string newName = ApplyNameCase(name, m_caseMode());
    if (!CaseChangeKeepsLetters(name, newName)) {
        // Renamed, it would show other letters than the ones it had.
        m_dialogs.ShowMessage(RenameProblemText(folderPrefix, name));
        return {FileOutcome::Failed, true};
    }
    m_oldPath.assign(folderPrefix).append(name);
    m_newPath.assign(folderPrefix).append(newName);
    if (const MoveResult moved = m_files.MoveFileNoReplace(m_oldPath, m_newPath); !moved)
        return {FileOutcome::Failed, ReportMoveFailure(m_dialogs, m_files, folderPrefix, name, moved)};
    return {FileOutcome::Renamed};
}

std::string CaseRenaming::Target(const std::string& name) const
{
    std::string newName = ApplyNameCase(name, m_caseMode());
    return CaseChangeKeepsLetters(name, newName) ? newName : std::string();
}

void CaseRenaming::RenameList()
{
    CommandJournal journal(m_history, "case-list", [this](const std::string& name) { return Target(name); },
                           m_caseMode);
    RenameWalk walk(m_panel, m_files, m_state, m_status);
    walk.SetJournal(&journal);
    walk.Run([this](const std::string& prefix, const std::string& name) { return RenameOne(prefix, name); });
}

void CaseRenaming::RenameFile()
{
    WalkScope scope(m_state);
    const int index = m_panel.ItemIndex();
    const std::string prefix = FolderPrefix(m_panel.Folder());
    const std::string name = m_panel.Item(index);
    {
        const HeldFolder held(m_files, m_panel, prefix);
        CommandJournal journal(m_history, "case-file", [this](const std::string& n) { return Target(n); });
        journal.Plan(m_files, prefix, {name}, {m_panel.ItemId(index)});
        journal.AfterMove(0, RenameOne(prefix, name).outcome == FileOutcome::Renamed);
    }
    m_panel.Reread();
    m_panel.SetItemIndex(index);
}
