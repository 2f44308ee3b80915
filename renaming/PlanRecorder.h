#pragma once
#include "name_rules/NameRules.h"
#include "platform/OpenFolder.h"
#include "platform/StateFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IHeldFolder;
class PlanWriting;
class RenameHistory;
struct PlanGroup;

// The plan of one renaming command, written to the history in one piece
// before its first move, so that the command can be taken back. Each file
// is planned with the name its command will give it; the walk itself then
// writes nothing more, unless a file is to get another name after all (the
// case was changed meanwhile), which is written down before it moves. The
// plan stays locked while the command runs, so that no other window takes
// it back halfway; a command that moved none of its files leaves no plan.
// A plan that cannot be written leaves the command marked as one without a
// way back (RenameHistory::RecordUnplanned), and it runs on.
class PlanRecorder {
public:
    // The name a file is going to get; "" or the name itself when it stays.
    using Target = std::function<std::string(const std::string& name)>;
    // What the targets follow besides the name (the case mode), when it can
    // change while the command runs.
    using Rule = std::function<NameCase()>;

    // Without a history nothing is written.
    PlanRecorder(RenameHistory* history, std::string command, Target target, Rule rule = {});
    ~PlanRecorder();
    // The command over several folders the plan is a part of; none (nullptr)
    // for a command of its own. Set before Plan.
    void SetGroup(const PlanGroup* group) { m_group = group; }
    // For a case command: the command word gets the case caseNow gives as
    // the plan is made (see CaseCommandWord); with a rule, the rule's. Set
    // before Plan.
    void SetWordCase(Rule caseNow) { m_wordCase = std::move(caseNow); }

    // In the folder held. listedIds are the names' ids as the file list read
    // them; where that list gives none (0), the folder is read again for them.
    // Meanwhile, the plan is written on a thread of its own while the caller
    // goes on, and Planned waits for it; else it is written before Plan returns.
    enum class Writing { Now, Meanwhile };
    void Plan(const IHeldFolder& folder, const std::vector<std::string>& names,
              const std::vector<unsigned long long>& listedIds, Writing writing = Writing::Now);
    // Before the first move: the plan written, or the command marked as one
    // without a way back when it could not be.
    void Planned();
    // Before names[i] of Plan moves.
    void BeforeMove(std::size_t i, const std::string& name);
    // After names[i] was handled; moved when it got a new name.
    void AfterMove(std::size_t i, bool moved)
    {
        if (moved && i < m_inPlan.size() && m_inPlan[i])
            ++m_moved;
    }
    // The command has ended: the plan is unlocked, and removed when none of
    // its moves was made.
    void Finish();
    PlanRecorder(const PlanRecorder&) = delete;
    PlanRecorder& operator=(const PlanRecorder&) = delete;

private:
    RenameHistory* m_history;
    std::string m_command;
    const PlanGroup* m_group = nullptr;
    Rule m_wordCase;
    std::string m_word; // the command word written
    Target m_target;
    Rule m_rule;
    NameCase m_plannedRule = NameCase::Lower;
    std::string m_planName;
    std::string m_folder;
    FolderIdentity m_identity;
    // Kept only while the rule can change: the plan's text, and where in it
    // each name's planned new name is (none: ~0).
    std::string m_text;
    struct Span {
        std::uint32_t at = ~0u;
        std::uint32_t size = 0;
    };
    std::vector<Span> m_planned;
    std::vector<unsigned long long> m_ids;
    std::vector<bool> m_inPlan; // which names have a planned move
    std::size_t m_moved = 0;
    std::unique_ptr<PlanWriting> m_writing; // the plan being written meanwhile
    StateFiles::Lock m_lock;
};
