#include "CaseRenaming.h"

#include "name_rules/NameRules.h"
#include "renaming/IDialogs.h"
#include "renaming/IFileServices.h"
#include "renaming/MoveFailure.h"
#include "renaming/PlanRecorder.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"

#include <cerrno>
#include <string>
#include <utility>

CaseRenaming::CaseRenaming(const RenameContext& context, std::function<NameCase()> caseMode)
    : m_context(context), m_caseMode(std::move(caseMode))
{
}

// A name already in the chosen case is a rename onto itself, which succeeds
// quietly; it is counted as one that was so already.
RenameWalk::Step CaseRenaming::RenameOne(IHeldFolder& folder, const std::string& name)
{
    const std::string newName = ApplyNameCase(name, m_caseMode());
    if (!CaseChangeKeepsLetters(name, newName)) {
        // Renamed, it would show other letters than the ones it had.
        m_context.dialogs.ShowMessage(RenameProblemText(folder.Prefix(), name));
        return {FileOutcome::Failed, true};
    }
    if (const MoveResult moved = folder.Move(name, newName); !moved) {
        if (m_context.takenNamesSkipped && moved.error == EEXIST && moved.parkedAs.empty() && moved.leftAs.empty()
            && !folder.FolderFailure(name, moved)) {
            m_context.dialogs.ShowMessage(ExistsText(newName, std::string()));
            return {FileOutcome::Skipped, true};
        }
        return {FileOutcome::Failed, ReportMoveFailure(m_context.dialogs, folder, name, moved)};
    }
    return {newName == name ? FileOutcome::Already : FileOutcome::Renamed};
}

std::string CaseRenaming::Target(const std::string& name) const
{
    std::string newName = ApplyNameCase(name, m_caseMode());
    return CaseChangeKeepsLetters(name, newName) ? newName : std::string();
}

void CaseRenaming::RenameList()
{
    PlanRecorder recorder(m_context.history, "case-list", [this](const std::string& name) { return Target(name); },
                          m_caseMode);
    // Named after the case planned; a change meanwhile is written down file by file.
    recorder.SetWordCase(m_caseMode);
    recorder.SetGroup(m_context.group);
    RenameWalk walk(m_context);
    walk.SetRecorder(&recorder);
    walk.Run([this](IHeldFolder& folder, const std::string& name) { return RenameOne(folder, name); });
}

void CaseRenaming::RenameFile()
{
    PlanRecorder recorder(m_context.history, "case-file", [this](const std::string& name) { return Target(name); });
    recorder.SetWordCase(m_caseMode);
    recorder.SetGroup(m_context.group);
    RenameWalk walk(m_context);
    walk.SetRecorder(&recorder);
    walk.RunFile([this](IHeldFolder& folder, const std::string& name) { return RenameOne(folder, name); });
}
