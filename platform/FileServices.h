#pragma once
// File services on raw name bytes (POSIX *at() calls, never Qt's file classes).
#include "OpenFolder.h"

#include <string>

// One move of the entry; never replaces an existing entry and never copies.
// Identical paths succeed with nothing to do (when the entry exists). Any
// failure leaves every name as it was, and errno tells why. Where the volume
// has no atomic no-replace rename, the move passes through a hidden temporary
// name (see IsMoveTempName); a move killed there is finished by RecoverMoves.
bool MoveFileNoReplace(const std::string& oldPath, const std::string& newPath);
// The same move between two bare names of one folder that the caller holds
// open: a walk over many files of one folder need not open it for each.
bool MoveFileNoReplaceAt(const OpenFolder& folder, const std::string& oldName, const std::string& newName);

// Finishes, or where the new name has been taken meanwhile undoes, every move
// in the folder that was interrupted between its steps, and removes what such
// a move left behind. Call it when listing a folder and before moving
// anything in it.
void RecoverMoves(const std::string& folder);
// A name this program uses only for an entry in the middle of a move.
bool IsMoveTempName(const char* name);

// True when an entry that is not a folder (a symlink to a folder counts as a
// folder) matches path. Only the last patternLength bytes of the last path
// component are a pattern ("*", "?"); the bytes before them are taken
// literally, so a name read from the disk never acts as a pattern.
bool FileExists(const std::string& path, std::size_t patternLength = std::string::npos);
// The same test for a bare name in a folder that the caller holds open.
bool FileExistsAt(const OpenFolder& folder, const std::string& name, std::size_t patternLength = std::string::npos);
