#pragma once
// File services on raw name bytes (POSIX *at() calls, never Qt's file classes).
#include <string>

// One move of the entry; never replaces an existing entry and never copies.
// Identical paths succeed with nothing to do (when the entry exists). Any
// failure leaves every name as it was, and errno tells why.
bool MoveFileNoReplace(const std::string& oldPath, const std::string& newPath);
// The same move between two bare names of one folder that the caller holds
// open: a walk over many files of one folder need not open it for each.
bool MoveFileNoReplaceAt(int dirFd, const std::string& oldName, const std::string& newName);

// True when an entry that is not a folder (a symlink to a folder counts as a
// folder) matches path. Only the last patternLength bytes of the last path
// component are a pattern ("*", "?"); the bytes before them are taken
// literally, so a name read from the disk never acts as a pattern.
bool FileExists(const std::string& path, std::size_t patternLength = std::string::npos);
