#include "RenameWalk.h"

#include "HeldFolder.h"
#include "NameRules.h"
#include "RenamePanel.h"
#include "WalkScope.h"
#include "WalkState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

RenameWalk::RenameWalk(IRenamePanel& panel, IFileServices& files, WalkState& state)
    : panel_(panel), files_(files), state_(state)
{
}

void RenameWalk::Show(int row)
{
    panel_.SetItemIndex(row);
    // Input waits until the walk ends: it could change what the walk works on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RenameWalk::Run(const FileStep& step)
{
    WalkScope scope(state_);
    panel_.SetItemIndex(0);
    const std::string prefix = FolderPrefix(panel_.Folder());

    std::vector<std::string> rows;
    const int count = panel_.Count();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(panel_.Item(i));

    {
        const HeldFolder held(files_, prefix);
        RunOver(prefix, rows, step);
    }
    panel_.Reread();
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
            if (state_.CloseRequested())
                break;
        }
        if (!step(prefix, rows[static_cast<std::size_t>(i)]))
            break;
        if (state_.CloseRequested())
            break;
    }
}
