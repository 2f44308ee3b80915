#pragma once
#include "WalkTally.h"

#include <functional>
#include <string>
#include <vector>

class IFileServices;
class IRenamePanel;
class IWalkStatus;
class WalkState;

// The walk over a file list shared by both pages. It works on the rows and
// the folder as they were when it began, so a list refilled meanwhile (another
// folder, drive or mask) never has its names joined to the old folder; the
// folder itself stays open in the file services while the walk runs. The
// row being handled is highlighted and the window repainted at display rate;
// the user's input meanwhile is dropped, except Escape, which stops the walk
// after the current file, and input to the walk's own dialogs. Before such a
// dialog shows, the row of its file is highlighted. The status, when there is
// one, follows the count at the same rate and learns the outcome at the end.
class RenameWalk {
public:
    struct Step {
        FileOutcome outcome;
        bool goOn = true; // false ends the walk after this file
    };
    // Handles one file.
    using FileStep = std::function<Step(const std::string& folderPrefix, const std::string& name)>;

    // The least time between two highlights, counted from the end of the last repaint.
    static constexpr int DisplayIntervalMs = 16;

    RenameWalk(IRenamePanel& panel, IFileServices& files, WalkState& state, IWalkStatus* status = nullptr);

    // Also re-reads the list at the end, however the walk ended.
    void Run(const FileStep& step);

private:
    void Show(int row);
    void RunOver(const std::string& folderPrefix, const std::vector<std::string>& rows, const FileStep& step);

    IRenamePanel& panel_;
    IFileServices& files_;
    WalkState& state_;
    IWalkStatus* status_;
    int current_ = -1; // the row being handled
    WalkTally tally_;
};
