#include "CommandJournal.h"

#include "IFileServices.h"
#include "RenameHistory.h"
#include "RenamePlan.h"

#include <chrono>
#include <utility>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

CommandJournal::CommandJournal(RenameHistory* history, std::string command, Target target)
    : history_(history), command_(std::move(command)), target_(std::move(target))
{
}

void CommandJournal::Plan(IFileServices& files, const std::string& folderPrefix, const std::vector<std::string>& names)
{
    planName_.clear();
    planned_.assign(names.size(), std::string());
    if (!history_ || !files.DescribeHeldFolder(identity_, &ids_))
        return;
    RenamePlan plan;
    plan.folder = folderPrefix;
    plan.identity = identity_;
    plan.command = command_;
    plan.time = Now();
    plan.moves.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string to = target_(names[i]);
        const auto id = ids_.find(names[i]);
        // A name no longer there, or one that would leave the folder, is
        // not planned: its move fails or does nothing.
        if (to.empty() || to == names[i] || id == ids_.end() || !IsPlainFileName(names[i]) || !IsPlainFileName(to))
            continue;
        plan.moves.push_back({names[i], to, id->second});
        planned_[i] = std::move(to);
    }
    folder_ = folderPrefix;
    if (!plan.moves.empty())
        planName_ = history_->Record(plan);
}

void CommandJournal::BeforeMove(std::size_t i, const std::string& name)
{
    if (planName_.empty() || i >= planned_.size())
        return;
    const std::string to = target_(name);
    if (to == planned_[i] || to.empty() || to == name || !IsPlainFileName(to))
        return;
    const auto id = ids_.find(name);
    if (id == ids_.end())
        return;
    RenamePlan amendment;
    amendment.folder = folder_;
    amendment.identity = identity_;
    amendment.command = command_;
    amendment.time = Now();
    amendment.kind = RenamePlan::Kind::Amend;
    amendment.reverts = planName_;
    amendment.moves.push_back({name, to, id->second});
    if (!history_->Record(amendment).empty())
        planned_[i] = to;
}
