#include "MoveFailure.h"

#include "Dialogs.h"
#include "IFileServices.h"
#include "RenameTexts.h"

bool ReportMoveFailure(IDialogs& dialogs, const IFileServices& files, const std::string& folderPrefix,
                       const std::string& name)
{
    if (const int cause = files.FolderFailure()) {
        dialogs.ShowMessage(FolderProblemText(folderPrefix, cause));
        return false;
    }
    dialogs.ShowMessage(RenameProblemText(folderPrefix, name));
    return true;
}
