#include "CommandJournal.h"

#include "name_rules/NameRules.h"
#include "renaming/IFileServices.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenamePlan.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

CommandJournal::CommandJournal(RenameHistory* history, std::string command, Target target, Rule rule)
    : history_(history), command_(std::move(command)), target_(std::move(target)), rule_(std::move(rule))
{
}

void CommandJournal::Plan(IFileServices& files, const std::string& folderPrefix, const std::vector<std::string>& names,
                          const std::vector<unsigned long long>& listedIds)
{
    Finish();
    text_.clear();
    planned_.clear();
    ids_.clear();
    inPlan_.clear();
    moved_ = 0;
    if (!history_)
        return;
    const bool listed = listedIds.size() == names.size()
        && std::find(listedIds.begin(), listedIds.end(), 0ULL) == listedIds.end();
    if (listed && files.HeldFolderListsIds()) {
        if (!files.DescribeHeldFolder(identity_, nullptr))
            return;
        ids_ = listedIds;
    } else {
        FileIdMap found;
        if (!files.DescribeHeldFolder(identity_, &found))
            return;
        ids_.reserve(names.size());
        for (const std::string& name : names) {
            const auto it = found.find(name);
            ids_.push_back(it == found.end() ? 0 : it->second);
        }
    }
    plannedRule_ = rule_ ? rule_() : NameCase::Lower;

    // The moves go straight into the plan's text after its head: no copy of
    // each name.
    RenamePlan head;
    head.folder = folderPrefix;
    head.identity = identity_;
    head.command = command_;
    head.time = Now();
    std::string text = PlanHeadText(head, 0);
    text.reserve(text.size() + names.size() * 64);
    std::size_t moves = 0;
    if (rule_)
        planned_.assign(names.size(), Span{});
    inPlan_.assign(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string to = target_(names[i]);
        // A name the listing no longer had, or one that would leave the
        // folder, is not planned: its move fails or does nothing.
        if (to.empty() || to == names[i] || ids_[i] == 0 || !IsPlainName(names[i]) || !IsPlainName(to))
            continue;
        AppendPlannedMove(text, ids_[i], names[i], to);
        inPlan_[i] = true;
        if (rule_)
            planned_[i] = {static_cast<std::uint32_t>(text.size() - 1 - to.size()),
                           static_cast<std::uint32_t>(to.size())};
        ++moves;
    }
    if (moves == 0)
        return;
    SetPlannedMoveCount(text, moves);
    EndPlanText(text);
    folder_ = folderPrefix;
    head.moveCount = moves;
    planName_ = history_->RecordText(head, text, &lock_);
    if (planName_.empty()) {
        // Run without a way back, the command is marked in its place: an
        // undo must not take back the command before it instead.
        planName_ = history_->RecordUnplanned(head, &lock_);
        return;
    }
    if (rule_)
        text_ = std::move(text);
}

// May run more than once, as the destructor calls it too: with planName_ cleared, nothing is
// forgotten twice.
void CommandJournal::Finish()
{
    lock_.Release();
    if (!planName_.empty() && moved_ == 0)
        history_->Forget(planName_);
    planName_.clear();
}

void CommandJournal::BeforeMove(std::size_t i, const std::string& name)
{
    // Only a changed rule gives other names than planned; a command marked
    // unplanned has no plan to amend.
    if (planName_.empty() || text_.empty() || !rule_ || rule_() == plannedRule_ || i >= planned_.size())
        return;
    const std::string to = target_(name);
    const Span span = planned_[i];
    const std::string_view planned = span.at == ~0u ? std::string_view() : std::string_view(text_).substr(span.at, span.size);
    if (to == planned || to.empty() || to == name || !IsPlainName(to) || ids_[i] == 0)
        return;
    RenamePlan amendment;
    amendment.folder = folder_;
    amendment.identity = identity_;
    amendment.command = command_;
    amendment.time = Now();
    amendment.kind = RenamePlan::Kind::Amend;
    amendment.reverts = planName_;
    amendment.moves.push_back({name, to, ids_[i]});
    history_->Record(amendment);
}
