// Runs a walk giving every listed file the extension .txt with the real history, and is killed
// by the system just before its move number N+1 (counting from 1).
#include "renaming/ExtRenaming.h"
#include "renaming/PlatformFileServices.h"
#include "renaming/RenameHistory.h"
#include "renaming/WalkState.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/ScriptedDialogs.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

class KilledFileServices : public PlatformFileServices {
public:
    explicit KilledFileServices(int moves) : left_(moves) {}
    MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) override
    {
        if (left_-- == 0)
            std::raise(SIGKILL);
        return PlatformFileServices::MoveFileNoReplace(oldPath, newPath);
    }

private:
    int left_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    FakePanel panel(folder);
    ScriptedDialogs dialogs;
    KilledFileServices files(std::atoi(argv[2]));
    WalkState state;
    RenameHistory history;
    ExtRenaming(panel, dialogs, files, state, [] { return std::string("txt"); }, nullptr, &history).RenameList();
    // Killed after the last move as well, before anything is tidied up.
    std::raise(SIGKILL);
    return 0;
}
