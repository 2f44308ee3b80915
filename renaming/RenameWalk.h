#pragma once
#include "renaming/RenameContext.h"
#include "renaming/WalkTally.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IHeldFolder;
class PlanRecorder;

// The walk over a file list shared by both pages. It works on the rows and
// the folder as they were when it began, so a list refilled meanwhile (another
// folder, drive or mask) never has its names joined to the old folder; the
// folder itself is held while the walk runs. The row being handled is
// highlighted and the window repainted at display rate; the user's input
// meanwhile is dropped, except Escape, which stops the walk after the current
// file, and input to the walk's own dialogs. Before such a dialog shows, the
// row of its file is highlighted. The status, when there is one, follows the
// count at the same rate and learns the outcome at the end. A name the system
// handed over with letters lost (NameHandedOverLossily) is never given to a
// step: the walk tells why and leaves the file as it is, in every command.
class RenameWalk {
public:
    struct Step {
        FileOutcome outcome;
        bool goOn = true; // false ends the walk after this file
    };
    // Handles one file of the folder held.
    using FileStep = std::function<Step(IHeldFolder& folder, const std::string& name)>;

    // The least time between two highlights, counted from the end of the
    // last repaint: 30 a second, which a running count reads as smooth. Each
    // costs a repaint of the list and the status line (and, with the
    // accessibility bus on, its signals): at every frame of the screen that
    // took a tenth of the walk's time.
    static constexpr int DisplayIntervalMs = 33;

    // Its dialogs and history are the steps' and the plan's business, but
    // for the walk's own word on a name it leaves.
    explicit RenameWalk(const RenameContext& context);
    ~RenameWalk();
    RenameWalk(const RenameWalk&) = delete;
    RenameWalk& operator=(const RenameWalk&) = delete;

    // The plan of the walk's moves is written to recorder before the first.
    void SetRecorder(PlanRecorder* recorder) { m_recorder = recorder; }
    void SetKind(WalkKind kind) { m_kind = kind; }

    // Over the list's rows, in the list's folder, held for the walk. Also
    // re-reads the list at the end, however the walk ended.
    void Run(const FileStep& step);
    // The first half of Run, for a command over several folders: the list's
    // rows are taken and its folder held, and the plan is written on a thread
    // of its own while the walk of the folder before goes on. Run then walks
    // them as they were taken here.
    void Begin();
    // Over the given names of a folder the command holds already, the list's,
    // highlighting each one's row when it is listed; the list is re-read at
    // the end as well.
    void RunNames(IHeldFolder& folder, const std::vector<std::string>& names, const FileStep& step);
    // The file at the list's current index alone, planned like a walk: no
    // highlighting between, the status told only how it ended; then the list
    // is re-read and the index set again, unless the list then shows another
    // folder (its own went away). Throws EListError when the current index names no row; then
    // nothing is renamed or re-read.
    void RunFile(const FileStep& step);
    // How the last run went.
    const WalkTally& Tally() const { return m_tally; }

private:
    void Show(int row);
    // The list's rows, and their ids when there is a plan.
    void TakeRows();
    void LetInputThrough();
    // In held, or in the list's folder held meanwhile when none is given.
    void RunWalk(IHeldFolder* held, const std::vector<std::string>& names, const std::vector<int>* rowOf,
                 const FileStep& step);
    void RunOver(IHeldFolder& folder, const std::vector<std::string>& names, const FileStep& step);
    // The step for one name, or the walk's own word on a name it leaves.
    Step Handle(IHeldFolder& folder, const std::string& name, const FileStep& step);

    IRenamePanel& m_panel;
    IDialogs& m_dialogs;
    IFileServices& m_files;
    WalkState& m_state;
    IWalkStatus* m_status;
    PlanRecorder* m_recorder = nullptr;
    WalkKind m_kind = WalkKind::Rename;
    const std::vector<int>* m_rowOf = nullptr; // the row of each name, when not the names' own order
    std::vector<unsigned long long> m_ids;     // the rows' ids as listed, for the plan
    // Taken by Begin: the rows, and the folder held.
    bool m_begun = false;
    std::vector<std::string> m_rows;
    std::unique_ptr<IHeldFolder> m_held;
    int m_current = -1;                        // the name being handled
    WalkTally m_tally;
};
