#include "ExtRenaming.h"

#include "renaming/CommandJournal.h"

#include "name_rules/__Str.h"
#include "name_rules/NameRules.h"
#include "platform/dialogs/Dialogs.h"
#include "renaming/HeldFolder.h"
#include "renaming/IFileServices.h"
#include "renaming/MoveFailure.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"
#include "renaming/WalkScope.h"

#include <utility>

ExtRenaming::ExtRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files,
                         WalkState& state, std::function<std::string()> extText, IWalkStatus* status,
                         RenameHistory* history)
    : m_panel(panel), m_dialogs(dialogs), m_files(files), m_state(state), m_extText(std::move(extText)),
      m_status(status), m_history(history)
{
}

RenameWalk::Step ExtRenaming::RenameOne(const std::string& folderPrefix, const std::string& name,
                                        const std::string& ext, Conflict conflict)
{
    const std::string newName = ReplaceExt(name, ext);
    // A "/" typed into the extension would move the file into another folder;
    // such a name cannot be given here, so it fails like any refused rename.
    if (newName.find('/') != std::string::npos) {
        m_dialogs.ShowMessage(RenameProblemText(folderPrefix, name));
        return {FileOutcome::Failed};
    }
    const std::string newPath = folderPrefix + newName;
    // The stem came from the disk: only what the user typed as the extension is a pattern.
    if (m_files.FileExists(newPath, ext.size())) {
        if (conflict == Conflict::Tell) {
            m_dialogs.MessageDlg(ExistsText(newName, ext), mtError, mbOK);
            return {FileOutcome::Skipped};
        }
        return {FileOutcome::Skipped,
                m_dialogs.MessageDlg(ExistsAskText(newName, ext), mtError, mbYes | mbAbort) != mrAbort};
    }
    if (const MoveResult moved = m_files.MoveFileNoReplace(folderPrefix + name, newPath); !moved)
        return {FileOutcome::Failed, ReportMoveFailure(m_dialogs, m_files, folderPrefix, name, moved)};
    return {FileOutcome::Renamed};
}

void ExtRenaming::RenameList()
{
    std::string text = m_extText();
    DelSpaces(text);
    if (text.empty()
        && m_dialogs.MessageDlg(RemoveExtQuestionText(), mtConfirmation, mbOK | mbCancel) != mrOk) {
        m_panel.Reread();
        return;
    }
    const std::string ext = NormalizeExt(text);
    CommandJournal journal(m_history, "ext-list", [&ext](const std::string& name) { return ReplaceExt(name, ext); });
    RenameWalk walk(m_panel, m_files, m_state, m_status);
    walk.SetJournal(&journal);
    walk.Run([&](const std::string& prefix, const std::string& name) {
        return RenameOne(prefix, name, ext, Conflict::Ask);
    });
}

void ExtRenaming::RenameFile()
{
    WalkScope scope(m_state);
    const int index = m_panel.ItemIndex();
    const std::string ext = NormalizeExt(m_extText());
    const std::string prefix = FolderPrefix(m_panel.Folder());
    const std::string name = m_panel.Item(index);
    {
        const HeldFolder held(m_files, m_panel, prefix);
        CommandJournal journal(m_history, "ext-file", [&ext](const std::string& n) { return ReplaceExt(n, ext); });
        journal.Plan(m_files, prefix, {name}, {m_panel.ItemId(index)});
        journal.AfterMove(0, RenameOne(prefix, name, ext, Conflict::Tell).outcome == FileOutcome::Renamed);
    }
    m_panel.Reread();
    m_panel.SetItemIndex(index);
}
