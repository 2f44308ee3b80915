#pragma once
// What a command given on the command line asks for, read from the
// program's arguments.
#include <string>
#include <vector>

enum class CommandMode { Window, Lower, Upper, FirstCapital, Extension, RemoveExtension, Undo, Redo, History, Help, Version };

struct CommandLineRequest {
    CommandMode mode = CommandMode::Window;
    // --ext's text as typed in the new-extension edit.
    std::string extension;
    // Empty: "*.*", as on the pages.
    std::string mask;
    bool recursive = false;
    bool dryRun = false;
    bool verbose = false;
    std::vector<std::string> folders;
};

// The request, or why the arguments make none (a line for stderr, in Russian).
struct ParsedCommandLine {
    CommandLineRequest request;
    std::string error;
};

// Whether the arguments are a command rather than the folder for the window:
// one of them, before a first "--", is a long option ("--lower", "--help",
// also one unknown, which is then told).
bool WantsCommandLine(const std::vector<std::string>& arguments);

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help (UTF-8), ending with a line end.
std::string CommandLineHelp(const std::string& program);
