#pragma once
#include <functional>
#include <string>
#include <vector>

class IFileServices;
class IRenamePanel;
class WalkState;

// The walk over a file list shared by both pages. It works on the rows and
// the folder as they were when it began, so a list refilled meanwhile (another
// folder, drive or mask) never has its names joined to the old folder; the
// folder itself stays open in the file services while the walk runs. The
// row being handled is highlighted and the window repainted at display rate;
// the user's input meanwhile is dropped, except Escape, which stops the walk
// after the current file, and input to the walk's own dialogs. Before such a
// dialog shows, the row of its file is highlighted.
class RenameWalk {
public:
    // Handles one file; false ends the walk.
    using FileStep = std::function<bool(const std::string& folderPrefix, const std::string& name)>;

    // The least time between two highlights, counted from the end of the last repaint.
    static constexpr int DisplayIntervalMs = 16;

    RenameWalk(IRenamePanel& panel, IFileServices& files, WalkState& state);

    // Also re-reads the list at the end, however the walk ended.
    void Run(const FileStep& step);

private:
    void Show(int row);
    void RunOver(const std::string& folderPrefix, const std::vector<std::string>& rows, const FileStep& step);

    IRenamePanel& panel_;
    IFileServices& files_;
    WalkState& state_;
    int current_ = -1; // the row being handled
};
