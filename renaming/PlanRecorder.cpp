#include "PlanRecorder.h"

#include "name_rules/NameRules.h"
#include "renaming/IFileServices.h"
#include "renaming/PlanWriting.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenamePlan.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

PlanRecorder::PlanRecorder(RenameHistory* history, std::string command, Target target, Rule rule)
    : m_history(history), m_command(std::move(command)), m_target(std::move(target)), m_rule(std::move(rule))
{
}

PlanRecorder::~PlanRecorder()
{
    Finish();
}

void PlanRecorder::Plan(const IHeldFolder& folder, const std::vector<std::string>& names,
                        const std::vector<unsigned long long>& listedIds, Writing writing)
{
    Finish();
    m_text.clear();
    m_planned.clear();
    m_ids.clear();
    m_inPlan.clear();
    m_moved = 0;
    if (!m_history)
        return;
    const bool listed = listedIds.size() == names.size()
        && std::find(listedIds.begin(), listedIds.end(), 0ULL) == listedIds.end();
    const std::optional<FolderIdentity> identity = folder.Identity();
    if (!identity)
        return;
    m_identity = *identity;
    if (listed && folder.ListingGivesIds()) {
        m_ids = listedIds;
    } else {
        FileIdMap found;
        if (!folder.ReadIds(found))
            return;
        m_ids.reserve(names.size());
        for (const std::string& name : names) {
            const auto it = found.find(name);
            m_ids.push_back(it == found.end() ? 0 : it->second);
        }
    }
    m_plannedRule = m_rule ? m_rule() : NameCase::Lower;
    m_word = !m_wordCase ? m_command : CaseCommandWord(m_command, m_rule ? m_plannedRule : m_wordCase());

    // The moves go straight into the plan's text after its head: no copy of
    // each name.
    RenamePlan head;
    head.folder = folder.Prefix();
    head.identity = m_identity;
    head.command = m_word;
    head.time = Now();
    if (m_group)
        head.group = *m_group;
    std::string text = PlanHeadText(head, 0);
    text.reserve(text.size() + names.size() * 64);
    std::size_t moves = 0;
    if (m_rule)
        m_planned.assign(names.size(), Span{});
    m_inPlan.assign(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string to = m_target(names[i]);
        // A name the listing no longer had, or one that would leave the
        // folder, is not planned: its move fails or does nothing.
        if (to.empty() || to == names[i] || m_ids[i] == 0 || !IsPlainName(names[i]) || !IsPlainName(to))
            continue;
        AppendPlannedMove(text, m_ids[i], names[i], to);
        m_inPlan[i] = true;
        if (m_rule)
            m_planned[i] = {static_cast<std::uint32_t>(text.size() - 1 - to.size()),
                           static_cast<std::uint32_t>(to.size())};
        ++moves;
    }
    if (moves == 0)
        return;
    SetPlannedMoveCount(text, moves);
    EndPlanText(text);
    m_folder = folder.Prefix();
    head.moveCount = moves;
    if (writing == Writing::Meanwhile) {
        if (m_rule)
            m_text = text;
        m_writing = m_history->StartRecordText(head, std::move(text));
        return;
    }
    m_planName = m_history->RecordText(head, text, &m_lock);
    if (m_planName.empty()) {
        // Run without a way back, the command is marked in its place: an
        // undo must not take back the command before it instead.
        m_planName = m_history->RecordUnplanned(head, &m_lock);
        return;
    }
    if (m_rule)
        m_text = std::move(text);
}

void PlanRecorder::Planned()
{
    if (!m_writing)
        return;
    m_planName = m_history->FinishRecord(*m_writing, &m_lock);
    if (m_planName.empty()) {
        m_text.clear();
        m_planName = m_history->RecordUnplanned(m_writing->Head(), &m_lock);
    }
    m_writing.reset();
}

void PlanRecorder::Finish()
{
    // A plan still being written had none of its moves made: it goes again
    // once written.
    if (m_writing) {
        m_planName = m_history->FinishRecord(*m_writing, &m_lock);
        m_writing.reset();
    }
    m_lock.Release();
    if (!m_planName.empty() && m_moved == 0)
        m_history->Forget(m_planName);
    m_planName.clear();
}

void PlanRecorder::BeforeMove(std::size_t i, const std::string& name)
{
    // Only a changed rule gives other names than planned; a command marked
    // unplanned has no plan to amend.
    if (m_planName.empty() || m_text.empty() || !m_rule || m_rule() == m_plannedRule || i >= m_planned.size())
        return;
    const std::string to = m_target(name);
    const Span span = m_planned[i];
    const std::string_view planned = span.at == ~0u ? std::string_view() : std::string_view(m_text).substr(span.at, span.size);
    if (to == planned || to.empty() || to == name || !IsPlainName(to) || m_ids[i] == 0)
        return;
    RenamePlan amendment;
    amendment.folder = m_folder;
    amendment.identity = m_identity;
    amendment.command = m_word;
    amendment.time = Now();
    amendment.kind = RenamePlan::Kind::Amend;
    amendment.reverts = m_planName;
    amendment.moves.push_back({name, to, m_ids[i]});
    m_history->Record(amendment);
}
