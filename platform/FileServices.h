#pragma once
// File services on raw name bytes (POSIX *at() calls, never Qt's file classes).
#include <string>

// One move of the entry; never replaces an existing entry and never copies.
// Identical paths succeed with nothing to do (when the entry exists). Any
// failure leaves every name as it was, and errno tells why.
bool MoveFileNoReplace(const std::string& oldPath, const std::string& newPath);

// The last path component is a pattern ("*", "?"); true when a matching entry
// exists that is not a folder (a symlink to a folder counts as a folder).
bool FileExists(const std::string& pathPattern);
