#pragma once
#include <optional>
#include <string>
#include <vector>

// Folder of the running program file with a trailing "/"; set by InitProgramDir()
// before any window exists.
extern std::string ProgramDir;
void InitProgramDir();

// True for a folder under /usr, /bin, /sbin or /opt (on Windows under
// %ProgramFiles%, %ProgramFiles(x86)% or %SystemRoot%), where installed
// programs live. Opened there, a panel would offer the system's programs for renaming.
bool IsSystemFolder(const std::string& folder);
// The user's home folder with a trailing "/": $HOME, else the password entry
// (on Windows the user's Documents folder).
std::string HomeFolder();
// Folder that both pages start on: the home folder when programDir is a
// system folder, programDir itself otherwise.
std::string StartFolder(const std::string& programDir);

// Full path of the running program file (from /proc/self/exe; on Windows
// from GetModuleFileNameW, with "/" between its parts).
std::string ProgramFilePath();
// The program file's name without folder, cut at its first dot, first
// character unchanged, the rest in small letters ("KORVALO.BIN" -> "Korvalo").
std::string ApplicationTitleFor(const std::string& programPath);
// ApplicationTitleFor(ProgramFilePath()), as UTF-8.
std::string ApplicationTitle();

// The running process's id, as the system numbers processes.
int ProcessId();

// The folder named on the command line (see FolderOperand), as given: its
// exact bytes on Linux; on Windows the UTF-8 of the wide argument with "/"
// between its parts, taken from the wide command line rather than argv.
// Nothing without one.
std::optional<std::string> FolderArgument(int argc, char** argv);
// The arguments after the program's name, as FolderArgument takes them.
std::vector<std::string> ProgramArguments(int argc, char** argv);
