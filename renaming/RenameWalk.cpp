#include "RenameWalk.h"

#include "name_rules/NameRules.h"
#include "platform/FolderEntries.h"
#include "renaming/IDialogs.h"
#include "renaming/HoldFolder.h"
#include "renaming/IWalkStatus.h"
#include "renaming/PlanRecorder.h"
#include "renaming/RenamePanel.h"
#include "renaming/IWalkInput.h"
#include "renaming/RenameTexts.h"
#include "renaming/WalkScope.h"
#include "renaming/WalkState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string_view>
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

RenameWalk::RenameWalk(const RenameContext& context)
    : m_panel(context.panel), m_dialogs(context.dialogs), m_files(context.files), m_state(context.state),
      m_status(context.status)
{
}

void RenameWalk::Show(int i)
{
    m_panel.SetItemIndex(m_rowOf ? (*m_rowOf)[static_cast<std::size_t>(i)] : i);
    if (m_status)
        m_status->WalkProgress(m_tally);
    // The front end drops the user's input here; held back, it would be
    // carried out after the walk, on what the walk left.
    LetInputThrough();
}

void RenameWalk::LetInputThrough()
{
    if (IWalkInput* input = m_state.Input())
        input->LetThrough();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

RenameWalk::~RenameWalk() = default;

void RenameWalk::TakeRows()
{
    const int count = m_panel.Count();
    m_rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_rows.push_back(m_panel.Item(i));
    if (m_recorder) {
        m_ids.reserve(m_rows.size());
        for (int i = 0; i < count; ++i)
            m_ids.push_back(m_panel.ItemId(i));
    }
}

void RenameWalk::Begin()
{
    TakeRows();
    m_held = HoldFolder(m_files, m_panel, FolderPrefix(m_panel.Folder()));
    if (m_recorder)
        m_recorder->Plan(*m_held, m_rows, m_ids, PlanRecorder::Writing::Meanwhile);
    m_begun = true;
}

void RenameWalk::Run(const FileStep& step)
{
    if (!m_begun)
        TakeRows();
    RunWalk(nullptr, m_rows, nullptr, step);
    m_ids.clear();
    m_rows.clear();
    m_begun = false;
}

void RenameWalk::RunNames(IHeldFolder& folder, const std::vector<std::string>& names, const FileStep& step)
{
    // Each name's first row, in one pass over the list: the rows are looked
    // up among the names, which are at hand already, rather than every row's
    // name being copied into a table made and freed around the walk (some
    // 30 ms for 100,000 files, before the first move and after the last).
    std::unordered_map<std::string_view, std::size_t> place; // a name's first place in names
    place.reserve(names.size());
    std::vector<std::pair<std::size_t, std::size_t>> repeated; // a later place, and the first
    for (std::size_t j = 0; j < names.size(); ++j)
        if (const auto [it, added] = place.emplace(names[j], j); !added)
            repeated.emplace_back(j, it->second);
    std::vector<int> rowOf(names.size(), -1);
    const int count = m_panel.Count();
    std::size_t found = 0;
    for (int i = 0; i < count && found < place.size(); ++i) {
        const auto it = place.find(m_panel.Item(i));
        if (it != place.end() && rowOf[it->second] < 0) {
            rowOf[it->second] = i;
            ++found;
        }
    }
    for (const auto& [later, first] : repeated)
        rowOf[later] = rowOf[first];
    RunWalk(&folder, names, &rowOf, step);
}

void RenameWalk::RunFile(const FileStep& step)
{
    WalkScope scope(m_state);
    const int index = m_panel.ItemIndex();
    const std::string prefix = FolderPrefix(m_panel.Folder());
    const std::string name = m_panel.Item(index);
    {
        const std::unique_ptr<IHeldFolder> held = HoldFolder(m_files, m_panel, prefix);
        if (m_recorder)
            m_recorder->Plan(*held, {name}, {m_panel.ItemId(index)});
        const Step done = Handle(*held, name, step);
        m_tally = WalkTally{};
        m_tally.kind = m_kind;
        m_tally.total = 1;
        m_tally.Count(done.outcome);
        if (m_recorder) {
            m_recorder->AfterMove(0, done.outcome == FileOutcome::Renamed);
            m_recorder->Finish();
        }
    }
    if (m_status)
        m_status->WalkFinished(m_tally);
    m_panel.Reread();
    // A list that left its folder meanwhile (gone) shows other files: none of
    // them is the one renamed.
    if (FolderPrefix(m_panel.Folder()) == prefix)
        m_panel.SetItemIndex(index);
}

void RenameWalk::RunWalk(IHeldFolder* held, const std::vector<std::string>& names, const std::vector<int>* rowOf,
                         const FileStep& step)
{
    WalkScope scope(m_state);
    m_rowOf = rowOf;
    // A dialog about a file shows that file's row and the count up to it,
    // also between two highlights.
    const WalkInputScope input(m_state, [this] {
        if (m_current >= 0)
            m_panel.SetItemIndex(m_rowOf ? (*m_rowOf)[static_cast<std::size_t>(m_current)] : m_current);
        if (m_status)
            m_status->WalkProgress(m_tally);
    });
    m_current = -1;
    m_panel.SetItemIndex(rowOf ? (rowOf->empty() ? -1 : rowOf->front()) : 0);

    m_tally = WalkTally{};
    m_tally.kind = m_kind;
    m_tally.total = static_cast<int>(names.size());

    {
        // A folder the command holds already stays held as it is; one held
        // as the walk began is let go with the walk.
        std::unique_ptr<IHeldFolder> own = std::move(m_held);
        if (!held) {
            if (!own)
                own = HoldFolder(m_files, m_panel, FolderPrefix(m_panel.Folder()));
            held = own.get();
        }
        if (m_recorder && !m_begun)
            m_recorder->Plan(*held, names, m_ids);
        if (m_recorder)
            m_recorder->Planned();
        RunOver(*held, names, step);
        if (m_recorder)
            m_recorder->Finish();
    }
    m_current = -1;
    m_rowOf = nullptr;
    // Before the re-read, which ends the command with an error report when
    // the folder has gone: the count must not be left showing.
    if (m_status)
        m_status->WalkFinished(m_tally);
    m_panel.Reread();
    // Input that came while the list was re-read is dropped as well.
    LetInputThrough();
}

void RenameWalk::RunOver(IHeldFolder& folder, const std::vector<std::string>& rows, const FileStep& step)
{
    const int count = static_cast<int>(rows.size());
    // Highlighting and repainting cost far more than a rename: at most once
    // per frame, and always on the first and the last row.
    QElapsedTimer sinceShown;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || i == count - 1 || sinceShown.elapsed() >= DisplayIntervalMs) {
            Show(i);
            sinceShown.start();
            if (m_state.StopRequested())
                break;
        }
        m_current = i;
        if (m_recorder)
            m_recorder->BeforeMove(static_cast<std::size_t>(i), rows[static_cast<std::size_t>(i)]);
        const Step done = Handle(folder, rows[static_cast<std::size_t>(i)], step);
        m_tally.Count(done.outcome);
        if (m_recorder)
            m_recorder->AfterMove(static_cast<std::size_t>(i), done.outcome == FileOutcome::Renamed);
        if (!done.goOn)
            break;
        if (m_state.StopRequested())
            break;
    }
}

// Here, not in each command's step: every command, its single file, undo and
// redo pass here. Given back to the system, such a name would be written to
// the disk with its stand-ins in place of the letters lost.
RenameWalk::Step RenameWalk::Handle(IHeldFolder& folder, const std::string& name, const FileStep& step)
{
    if (NameHandedOverLossily(name)) {
        m_dialogs.ShowMessage(LossyNameText(folder.Prefix(), name));
        return {FileOutcome::Skipped};
    }
    return step(folder, name);
}
