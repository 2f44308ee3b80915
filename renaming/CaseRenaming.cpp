#include "CaseRenaming.h"

#include "name_rules/NameRules.h"
#include "renaming/IDialogs.h"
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
    : panel_(panel), dialogs_(dialogs), files_(files), state_(state), caseMode_(std::move(caseMode)),
      status_(status), history_(history)
{
}

// No comparison with the old name: a name already in the chosen case is a
// rename onto itself, which succeeds quietly.
RenameWalk::Step CaseRenaming::RenameOne(const std::string& folderPrefix, const std::string& name)
{
    const std::string newName = ApplyNameCase(name, caseMode_());
    if (!CaseChangeKeepsLetters(name, newName)) {
        // Renamed, it would show other letters than the ones it had.
        dialogs_.ShowMessage(RenameProblemText(folderPrefix, name));
        return {FileOutcome::Failed, true};
    }
    oldPath_.assign(folderPrefix).append(name);
    newPath_.assign(folderPrefix).append(newName);
    if (const MoveResult moved = files_.MoveFileNoReplace(oldPath_, newPath_); !moved)
        return {FileOutcome::Failed, ReportMoveFailure(dialogs_, files_, folderPrefix, name, moved)};
    return {FileOutcome::Renamed};
}

std::string CaseRenaming::Target(const std::string& name) const
{
    std::string newName = ApplyNameCase(name, caseMode_());
    return CaseChangeKeepsLetters(name, newName) ? newName : std::string();
}

void CaseRenaming::RenameList()
{
    CommandJournal journal(history_, "case-list", [this](const std::string& name) { return Target(name); },
                           caseMode_);
    RenameWalk walk(panel_, files_, state_, status_);
    walk.SetJournal(&journal);
    walk.Run([this](const std::string& prefix, const std::string& name) { return RenameOne(prefix, name); });
}

void CaseRenaming::RenameFile()
{
    WalkScope scope(state_);
    const int index = panel_.ItemIndex();
    const std::string prefix = FolderPrefix(panel_.Folder());
    const std::string name = panel_.Item(index);
    {
        const HeldFolder held(files_, panel_, prefix);
        CommandJournal journal(history_, "case-file", [this](const std::string& n) { return Target(n); });
        journal.Plan(files_, prefix, {name}, {panel_.ItemId(index)});
        journal.AfterMove(0, RenameOne(prefix, name).outcome == FileOutcome::Renamed);
    }
    panel_.Reread();
    panel_.SetItemIndex(index);
}
