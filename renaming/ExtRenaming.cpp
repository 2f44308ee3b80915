#include "ExtRenaming.h"

#include "name_rules/__Str.h"
#include "name_rules/NameRules.h"
#include "renaming/IDialogs.h"
#include "renaming/IFileServices.h"
#include "renaming/MoveFailure.h"
#include "renaming/PlanRecorder.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenamePlan.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"

#include <utility>

ExtRenaming::ExtRenaming(const RenameContext& context, std::function<std::string()> extText)
    : m_context(context), m_extText(std::move(extText))
{
}

RenameWalk::Step ExtRenaming::RenameOne(IHeldFolder& folder, const std::string& name, const std::string& ext,
                                        Conflict conflict)
{
    IDialogs& dialogs = m_context.dialogs;
    const std::string newName = ReplaceExt(name, ext);
    // A "/" typed into the extension would move the file into another folder;
    // such a name cannot be given here, so it fails like any refused rename.
    if (newName.find('/') != std::string::npos) {
        dialogs.ShowMessage(RenameProblemText(folder.Prefix(), name));
        return {FileOutcome::Failed};
    }
    if (m_context.ownNameDone && newName == name)
        return {FileOutcome::Already};
    // The stem came from the disk: only what the user typed as the extension is a pattern.
    if (folder.Exists(newName, ext.size())) {
        if (conflict == Conflict::Tell) {
            dialogs.MessageDlg(ExistsText(newName, ext), mtError, mbOK);
            return {FileOutcome::Skipped};
        }
        return {FileOutcome::Skipped,
                dialogs.MessageDlg(ExistsAskText(newName, ext), mtError, mbYes | mbAbort) != mrAbort};
    }
    if (const MoveResult moved = folder.Move(name, newName); !moved)
        return {FileOutcome::Failed, ReportMoveFailure(dialogs, folder, name, moved)};
    return {FileOutcome::Renamed};
}

void ExtRenaming::RenameList()
{
    std::string text = m_extText();
    DelSpaces(text);
    if (text.empty()
        && m_context.dialogs.MessageDlg(RemoveExtQuestionText(), mtConfirmation, mbOK | mbCancel) != mrOk) {
        m_context.panel.Reread();
        return;
    }
    const std::string ext = NormalizeExt(text);
    PlanRecorder recorder(m_context.history, ExtCommandWord("ext-list", ext),
                          [&ext](const std::string& name) { return ReplaceExt(name, ext); });
    recorder.SetGroup(m_context.group);
    RenameWalk walk(m_context);
    walk.SetRecorder(&recorder);
    walk.Run([&](IHeldFolder& folder, const std::string& name) {
        return RenameOne(folder, name, ext, Conflict::Ask);
    });
}

void ExtRenaming::RenameFile()
{
    const std::string ext = NormalizeExt(m_extText());
    PlanRecorder recorder(m_context.history, ExtCommandWord("ext-file", ext),
                          [&ext](const std::string& name) { return ReplaceExt(name, ext); });
    recorder.SetGroup(m_context.group);
    RenameWalk walk(m_context);
    walk.SetRecorder(&recorder);
    walk.RunFile([&](IHeldFolder& folder, const std::string& name) {
        return RenameOne(folder, name, ext, Conflict::Tell);
    });
}
