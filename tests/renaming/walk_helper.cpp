// Runs a walk giving every listed file the extension .txt with the real history, and is killed
// by the system just before its move number N+1 (counting from 1).
//
// "walk_helper --run COMMAND ARG FOLDER" runs one command of the window to its end, for tests
// that kill it at a chosen system call: the folder is listed first (which recovers its moves),
// then COMMAND (case-list, case-file with ARG upper or lower; ext-list, ext-file with ARG the
// extension; undo; list, which only lists) runs with every question answered Yes. It prints
// "ROW <name> <content>" (hex) for each file the command takes, before any of them moves,
// "TOLD <text>" (hex UTF-8) for each message, and "ASKED <text>" for each question. The
// command "mark" stops right after the start mark, so that a test can count the system calls
// made before it. A COMMAND of case-list, ext-list or undo after "cli-" runs as the command line
// runs it (Korvalo --upper|--lower|--ext ARG|--remove-ext|--undo FOLDER), in this process; its
// lines go to stderr as it writes them. After "cli-tree-", case-list and ext-list run with
// --recursive over FOLDER and every folder below it.
#include "command_line/CommandLineRun.h"
#include "name_rules/HexText.h"
#include "platform/FileServices.h"
#include "platform/FolderEntries.h"
#include "platform/PlatformErrors.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/PlatformFileServices.h"
#include "renaming/RenameHistory.h"
#include "renaming/UndoRenaming.h"
#include "renaming/WalkState.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/ForwardingHeldFolder.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/renaming/TestFolder.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The real file services, killed at the move after the given count (every
// move of a held folder goes through its Move).
class KilledFileServices : public PlatformFileServices {
public:
    explicit KilledFileServices(int moves) : m_left(moves) {}
    std::unique_ptr<IHeldFolder> Hold(const std::string& folderPrefix) override
    {
        return std::make_unique<Held>(PlatformFileServices::Hold(folderPrefix), *this);
    }

private:
    class Held : public ForwardingHeldFolder {
    public:
        Held(std::unique_ptr<IHeldFolder> held, KilledFileServices& files)
            : ForwardingHeldFolder(std::move(held)), m_files(files)
        {
        }
        MoveResult Move(const std::string& oldName, const std::string& newName) override
        {
            if (m_files.m_left-- == 0)
                std::raise(SIGKILL);
            return ForwardingHeldFolder::Move(oldName, newName);
        }

    private:
        KilledFileServices& m_files;
    };

    int m_left;
};

void Print(const char* tag, const std::string& a, const std::string& b = {})
{
    std::printf("%s %s %s\n", tag, Hex(a).c_str(), Hex(b).c_str());
    std::fflush(stdout);
}

// The command line's own run of the command. Its lines on stderr go to the
// caller's stderr as they are written, so that a command killed later has
// still told them.
int RunCommandLineOne(std::string command, const std::string& arg, const std::string& folder)
{
    std::vector<std::string> arguments;
    if (command.rfind("tree-", 0) == 0) {
        command.erase(0, 5);
        arguments.push_back("--recursive");
    }
    if (command == "case-list") {
        arguments.push_back(arg == "upper" ? "--upper" : "--lower");
    } else if (command == "ext-list") {
        if (arg.empty())
            arguments.push_back("--remove-ext");
        else
            arguments.insert(arguments.end(), {"--ext", arg});
    } else if (command == "undo" && arguments.empty()) {
        arguments.push_back("--undo");
    } else {
        return 2;
    }
    arguments.push_back("--");
    arguments.push_back(folder);
    char program[] = "Korvalo";
    char* argv[] = {program, nullptr};
    const int exit = RunCommandLine(1, argv, arguments);
    // 2: the folder could not be opened, as 3 is for the others.
    return exit == 2 ? 3 : 0;
}

int RunOne(std::string command, const std::string& arg, const std::string& folder)
{
    const bool commandLine = command.rfind("cli-", 0) == 0;
    if (commandLine)
        command.erase(0, 4);
    // The window lists the folder before any command is given in it.
    ::syscall(SYS_getppid);
    if (command == "mark")
        return 0;
    RecoverMoves(folder);
    try {
        ReadEntries(folder, EntryKind::File);
    } catch (const EInOutError&) {
        return 3;
    }
    if (command == "list")
        return 0;
    FakePanel panel(folder);
    const bool one = command == "case-file" || command == "ext-file";
    if (one && panel.rows.empty())
        return 0;
    if (command != "undo") {
        for (std::size_t i = 0; i < (one ? std::min<std::size_t>(1, panel.rows.size()) : panel.rows.size()); ++i)
            Print("ROW", panel.rows[i], FileContent(folder, panel.rows[i]));
    }
    if (commandLine)
        return RunCommandLineOne(command, arg, folder);
    ScriptedDialogs dialogs;
    dialogs.answers = QList<int>(1000, int(mrYes));
    // Printed as each shows: a command killed later has still told them.
    dialogs.onCall = [&dialogs] {
        const ScriptedDialogs::Call& call = dialogs.calls.back();
        Print(call.plain ? "TOLD" : "ASKED", call.text.toStdString());
    };
    PlatformFileServices files;
    WalkState state;
    RenameHistory history;
    const NameCase mode = arg == "upper" ? NameCase::Upper : NameCase::Lower;
    if (command == "case-list" || command == "case-file") {
        CaseRenaming renaming({panel, dialogs, files, state, nullptr, &history}, [mode] { return mode; });
        one ? renaming.RenameFile() : renaming.RenameList();
    } else if (command == "ext-list" || command == "ext-file") {
        ExtRenaming renaming({panel, dialogs, files, state, nullptr, &history}, [&arg] { return arg; });
        one ? renaming.RenameFile() : renaming.RenameList();
    } else if (command == "undo") {
        UndoRenaming({panel, dialogs, files, state, nullptr, &history}).Undo();
    } else {
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0)
        return RunOne(argv[2], argv[3], argv[4]);
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    FakePanel panel(folder);
    ScriptedDialogs dialogs;
    KilledFileServices files(std::atoi(argv[2]));
    WalkState state;
    RenameHistory history;
    ExtRenaming({panel, dialogs, files, state, nullptr, &history}, [] { return std::string("txt"); }).RenameList();
    // Killed after the last move as well, before anything is tidied up.
    std::raise(SIGKILL);
    return 0;
}
