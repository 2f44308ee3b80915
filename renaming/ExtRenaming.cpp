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

ExtRenaming::~ExtRenaming() = default;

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

bool ExtRenaming::MakeWalk()
{
    std::string text = m_extText();
    DelSpaces(text);
    if (text.empty()
        && m_context.dialogs.MessageDlg(RemoveExtQuestionText(), mtConfirmation, mbOK | mbCancel) != mrOk)
        return false;
    m_ext = NormalizeExt(text);
    m_recorder = std::make_unique<PlanRecorder>(m_context.history, ExtCommandWord("ext-list", m_ext),
                                                [this](const std::string& name) { return ReplaceExt(name, m_ext); });
    m_recorder->SetGroup(m_context.group);
    m_walk = std::make_unique<RenameWalk>(m_context);
    m_walk->SetRecorder(m_recorder.get());
    return true;
}

void ExtRenaming::BeginList()
{
    m_cancelled = !MakeWalk();
    if (m_walk)
        m_walk->Begin();
}

void ExtRenaming::RenameList()
{
    if (!m_walk && !m_cancelled)
        m_cancelled = !MakeWalk();
    if (std::exchange(m_cancelled, false)) {
        m_context.panel.Reread();
        return;
    }
    m_walk->Run([this](IHeldFolder& folder, const std::string& name) {
        return RenameOne(folder, name, m_ext, Conflict::Ask);
    });
    m_walk.reset();
    m_recorder.reset();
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
