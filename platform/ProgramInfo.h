#pragma once
#include <string>

// Folder of the running program file with a trailing "/"; set by InitProgramDir()
// before any window exists.
extern std::string ProgramDir;
void InitProgramDir();

// Full path of the running program file (from /proc/self/exe).
std::string ProgramFilePath();
// The program file's name without folder, cut at its first dot, first
// character unchanged, the rest in small letters ("KORVALO.BIN" -> "Korvalo").
std::string ApplicationTitleFor(const std::string& programPath);
// ApplicationTitleFor(ProgramFilePath()), as UTF-8.
std::string ApplicationTitle();
