/*
 * Builds one dialog text for a failed move and shows it, and tells the caller by the result
 * whether other files of the folder can still be tried.
 */
#include "MoveFailure.h"

#include "renaming/IDialogs.h"
#include "renaming/IFileServices.h"
#include "renaming/RenameTexts.h"

bool ReportMoveFailure(IDialogs& dialogs, const IHeldFolder& folder, const std::string& name, const MoveResult& failed)
{
    const std::string& folderPrefix = folder.Prefix();
    // Where the file now is, when it kept neither name.
    QString where;
    if (!failed.parkedAs.empty())
        where = QLatin1Char('\n') + ParkedText(folderPrefix, failed.parkedAs, name);
    else if (!failed.leftAs.empty())
        where = QLatin1Char('\n') + LeftUnderText(folderPrefix, failed.leftAs, name);
    // Asked before the file is blamed, since a cause of the folder's would come back for each
    // further file.
    if (const int cause = folder.FolderFailure(name, failed)) {
        dialogs.ShowMessage(FolderProblemText(folderPrefix, cause) + where);
        return false;
    }
    dialogs.ShowMessage(RenameProblemText(folderPrefix, name) + where);
    return true;
}
