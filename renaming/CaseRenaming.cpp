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

CaseRenaming::~CaseRenaming() = default;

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
        // A folder under the new name is no file that has it: the move failed,
        // as the extension walk's does.
        if (m_context.takenNamesSkipped && moved.error == EEXIST && moved.parkedAs.empty() && moved.leftAs.empty()
            && !folder.FolderFailure(name, moved) && folder.Exists(newName, 0)) {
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

void CaseRenaming::MakeWalk()
{
    m_recorder = std::make_unique<PlanRecorder>(
        m_context.history, "case-list", [this](const std::string& name) { return Target(name); }, m_caseMode);
    // Named after the case planned; a change meanwhile is written down file by file.
    m_recorder->SetWordCase(m_caseMode);
    m_recorder->SetGroup(m_context.group);
    m_walk = std::make_unique<RenameWalk>(m_context);
    m_walk->SetRecorder(m_recorder.get());
}

void CaseRenaming::BeginList()
{
    MakeWalk();
    m_walk->Begin();
}

void CaseRenaming::RenameList()
{
    if (!m_walk)
        MakeWalk();
    m_walk->Run([this](IHeldFolder& folder, const std::string& name) { return RenameOne(folder, name); });
    m_walk.reset();
    m_recorder.reset();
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
