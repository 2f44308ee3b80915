#include "CaseRenaming.h"

#include "Dialogs.h"
#include "IFileServices.h"
#include "NameRules.h"
#include "RenamePanel.h"
#include "RenameTexts.h"
#include "RenameWalk.h"
#include "WalkScope.h"

#include <string>
#include <utility>

CaseRenaming::CaseRenaming(IRenamePanel& panel, IDialogs& dialogs, IFileServices& files,
                           WalkState& state, std::function<int()> caseMode)
    : panel_(panel), dialogs_(dialogs), files_(files), state_(state), caseMode_(std::move(caseMode))
{
}

// No comparison with the old name: a name already in the chosen case is a
// rename onto itself, which succeeds quietly.
void CaseRenaming::RenameOne(const std::string& folderPrefix, const std::string& name)
{
    const std::string newName = ApplyNameCase(name, caseMode_());
    if (!files_.MoveFileNoReplace(folderPrefix + name, folderPrefix + newName))
        dialogs_.ShowMessage(RenameProblemText(folderPrefix, name));
}

void CaseRenaming::RenameList()
{
    RenameWalk(panel_, files_, state_).Run([this](const std::string& prefix, const std::string& name) {
        RenameOne(prefix, name);
        return true;
    });
}

void CaseRenaming::RenameFile()
{
    WalkScope scope(state_);
    const int index = panel_.ItemIndex();
    const std::string prefix = FolderPrefix(panel_.Folder());
    const std::string name = panel_.Item(index);
    RenameOne(prefix, name);
    panel_.Reread();
    panel_.SetItemIndex(index);
}
