#pragma once
#include <string>
#include <vector>

// Exit statuses of a command given on the command line.
enum CommandLineExit : int {
    ExitDone = 0,       // every file renamed or in its form already
    ExitProblems = 1,   // a file failed or was in the way, or nothing could be taken back
    ExitUsage = 2,      // bad arguments or a folder that cannot be opened; nothing changed
    ExitStopped = 130,  // Ctrl+C or a request to end, after the current file
};

// Runs the command the arguments (after the program's name) ask for,
// without a window, and returns the exit status.
int RunCommandLine(int argc, char** argv, const std::vector<std::string>& arguments);
