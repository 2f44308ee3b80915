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

// The last path component is a pattern ("*", "?"); true when a matching entry
// exists that is not a folder (a symlink to a folder counts as a folder).
bool FileExists(const std::string& pathPattern);
