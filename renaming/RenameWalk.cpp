#include "RenameWalk.h"

#include "name_rules/NameRules.h"
#include "renaming/CommandJournal.h"
#include "renaming/HeldFolder.h"
#include "renaming/IWalkStatus.h"
#include "renaming/RenamePanel.h"
#include "renaming/IWalkInput.h"
#include "renaming/WalkScope.h"
#include "renaming/WalkState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The front end's input is the walk's from its first file to its end.
class WalkInputScope {
public:
    WalkInputScope(WalkState& state, std::function<void()> beforeDialog) : m_input(state.Input())
    {
        if (m_input)
            m_input->BeginWalk(state, std::move(beforeDialog));
    }
    ~WalkInputScope()
    {
        if (m_input)
            m_input->EndWalk();
    }
    WalkInputScope(const WalkInputScope&) = delete;
    WalkInputScope& operator=(const WalkInputScope&) = delete;

private:
    IWalkInput* m_input;
};

} // namespace

RenameWalk::RenameWalk(IRenamePanel& panel, IFileServices& files, WalkState& state, IWalkStatus* status)
    : panel_(panel), files_(files), state_(state), status_(status)
{
}

void RenameWalk::Show(int i)
{
    panel_.SetItemIndex(rowOf_ ? (*rowOf_)[static_cast<std::size_t>(i)] : i);
    if (status_)
        status_->WalkProgress(tally_);
    // The front end drops the user's input here; held back, it would be
    // carried out after the walk, on what the walk left.
    LetInputThrough();
}

void RenameWalk::LetInputThrough()
{
    if (IWalkInput* input = state_.Input())
        input->LetThrough();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void RenameWalk::Run(const FileStep& step)
{
    std::vector<std::string> rows;
    const int count = panel_.Count();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(panel_.Item(i));
    if (journal_) {
        ids_.reserve(rows.size());
        for (int i = 0; i < count; ++i)
            ids_.push_back(panel_.ItemId(i));
    }
    RunWalk(rows, nullptr, step);
    ids_.clear();
}

void RenameWalk::RunNames(const std::vector<std::string>& names, const FileStep& step)
{
    std::unordered_map<std::string, int> listed;
    const int count = panel_.Count();
    listed.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        listed.emplace(panel_.Item(i), i);
    std::vector<int> rowOf;
    rowOf.reserve(names.size());
    for (const std::string& name : names) {
        const auto it = listed.find(name);
        rowOf.push_back(it == listed.end() ? -1 : it->second);
    }
    RunWalk(names, &rowOf, step);
}

void RenameWalk::RunWalk(const std::vector<std::string>& names, const std::vector<int>* rowOf, const FileStep& step)
{
    WalkScope scope(state_);
    rowOf_ = rowOf;
    // A dialog about a file shows that file's row and the count up to it,
    // also between two highlights.
    const WalkInputScope input(state_, [this] {
        if (current_ >= 0)
            panel_.SetItemIndex(rowOf_ ? (*rowOf_)[static_cast<std::size_t>(current_)] : current_);
        if (status_)
            status_->WalkProgress(tally_);
    });
    current_ = -1;
    panel_.SetItemIndex(rowOf ? (rowOf->empty() ? -1 : rowOf->front()) : 0);
    const std::string prefix = FolderPrefix(panel_.Folder());

    tally_ = WalkTally{};
    tally_.kind = kind_;
    tally_.total = static_cast<int>(names.size());

    {
        const HeldFolder held(files_, panel_, prefix);
        if (journal_)
            journal_->Plan(files_, prefix, names, ids_);
        RunOver(prefix, names, step);
        if (journal_)
            journal_->Finish();
    }
    current_ = -1;
    rowOf_ = nullptr;
    // Before the re-read, which ends the command with an error report when
    // the folder has gone: the count must not be left showing.
    if (status_)
        status_->WalkFinished(tally_);
    panel_.Reread();
    // Input that came while the list was re-read is dropped as well.
    LetInputThrough();
}

void RenameWalk::RunOver(const std::string& prefix, const std::vector<std::string>& rows, const FileStep& step)
{
    const int count = static_cast<int>(rows.size());
    // Highlighting and repainting cost far more than a rename: at most once
    // per frame, and always on the first and the last row.
    QElapsedTimer sinceShown;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || i == count - 1 || sinceShown.elapsed() >= DisplayIntervalMs) {
            Show(i);
            sinceShown.start();
            if (state_.StopRequested())
                break;
        }
        current_ = i;
        if (journal_)
            journal_->BeforeMove(static_cast<std::size_t>(i), rows[static_cast<std::size_t>(i)]);
        const Step done = step(prefix, rows[static_cast<std::size_t>(i)]);
        tally_.Count(done.outcome);
        if (journal_)
            journal_->AfterMove(static_cast<std::size_t>(i), done.outcome == FileOutcome::Renamed);
        if (!done.goOn)
            break;
        if (state_.StopRequested())
            break;
    }
}
