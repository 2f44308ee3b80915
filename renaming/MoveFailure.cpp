/*
 * Shows one message for a failed move and returns whether to go on: false when the whole folder
 * failed, true when only this file did.
 */
#include "MoveFailure.h"

#include "platform/dialogs/Dialogs.h"
#include "renaming/IFileServices.h"
#include "renaming/RenameTexts.h"

bool ReportMoveFailure(IDialogs& dialogs, const IFileServices& files, const std::string& folderPrefix,
                       const std::string& name, const MoveResult& failed)
{
    if (const int cause = files.FolderFailure(folderPrefix + name, failed)) {
        dialogs.ShowMessage(FolderProblemText(folderPrefix, cause));
        return false;
    }
    const std::string& parked = failed.parkedAs;
    // A parked file gets a second line, since its old name alone would not lead to it.
    dialogs.ShowMessage(parked.empty() ? RenameProblemText(folderPrefix, name)
                                       : RenameProblemText(folderPrefix, name) + QLatin1Char('\n')
                                           + ParkedText(folderPrefix, parked, name));
    return true;
}
