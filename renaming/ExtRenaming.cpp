#include "ExtRenaming.h"

#include "renaming/CommandJournal.h"

#include "name_rules/__Str.h"
#include "name_rules/NameRules.h"
#include "renaming/IDialogs.h"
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
    : panel_(panel), dialogs_(dialogs), files_(files), state_(state), extText_(std::move(extText)),
      status_(status), history_(history)
{
}

RenameWalk::Step ExtRenaming::RenameOne(const std::string& folderPrefix, const std::string& name,
                                        const std::string& ext, Conflict conflict)
{
    const std::string newName = ReplaceExt(name, ext);
    // A "/" typed into the extension would move the file into another folder;
    // such a name cannot be given here, so it fails like any refused rename.
    if (newName.find('/') != std::string::npos) {
        dialogs_.ShowMessage(RenameProblemText(folderPrefix, name));
        return {FileOutcome::Failed};
    }
    const std::string newPath = folderPrefix + newName;
    // The stem came from the disk: only what the user typed as the extension is a pattern.
    if (files_.FileExists(newPath, ext.size())) {
        if (conflict == Conflict::Tell) {
            dialogs_.MessageDlg(ExistsText(newName, ext), mtError, mbOK);
            return {FileOutcome::Skipped};
        }
        return {FileOutcome::Skipped,
                dialogs_.MessageDlg(ExistsAskText(newName, ext), mtError, mbYes | mbAbort) != mrAbort};
    }
    if (const MoveResult moved = files_.MoveFileNoReplace(folderPrefix + name, newPath); !moved)
        return {FileOutcome::Failed, ReportMoveFailure(dialogs_, files_, folderPrefix, name, moved)};
    return {FileOutcome::Renamed};
}

void ExtRenaming::RenameList()
{
    std::string text = extText_();
    DelSpaces(text);
    if (text.empty()
        && dialogs_.MessageDlg(RemoveExtQuestionText(), mtConfirmation, mbOK | mbCancel) != mrOk) {
        panel_.Reread();
        return;
    }
    const std::string ext = NormalizeExt(text);
    CommandJournal journal(history_, "ext-list", [&ext](const std::string& name) { return ReplaceExt(name, ext); });
    RenameWalk walk(panel_, files_, state_, status_);
    walk.SetJournal(&journal);
    walk.Run([&](const std::string& prefix, const std::string& name) {
        return RenameOne(prefix, name, ext, Conflict::Ask);
    });
}

void ExtRenaming::RenameFile()
{
    WalkScope scope(state_);
    const int index = panel_.ItemIndex();
    const std::string ext = NormalizeExt(extText_());
    const std::string prefix = FolderPrefix(panel_.Folder());
    const std::string name = panel_.Item(index);
    {
        const HeldFolder held(files_, panel_, prefix);
        CommandJournal journal(history_, "ext-file", [&ext](const std::string& n) { return ReplaceExt(n, ext); });
        journal.Plan(files_, prefix, {name}, {panel_.ItemId(index)});
        journal.AfterMove(0, RenameOne(prefix, name, ext, Conflict::Tell).outcome == FileOutcome::Renamed);
    }
    panel_.Reread();
    panel_.SetItemIndex(index);
}
