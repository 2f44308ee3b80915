#pragma once
// This program's own records in the user's state folder
// ($XDG_STATE_HOME/korvalo, else ~/.local/state/korvalo; %LOCALAPPDATA%\Korvalo
// on Windows), never on a volume being renamed. The folders are made
// readable by the user alone, and one that another user owns is refused,
// since what is recorded there decides what happens to files.
#include <cstddef>
#include <string>
#include <vector>

namespace StateFiles {

// The state folder's path without a trailing separator; "" when the
// environment names none.
std::string Folder();

// A file in the sub folder sub of the state folder is written whole or not
// at all: under a temporary name, flushed to the disk, then given its name.
// A name that exists already is never replaced. False, with nothing left
// behind, when any step fails.
bool WriteDurably(const std::string& sub, const std::string& name, const std::string& bytes);
// At most maxBytes; false when the file cannot be read or is bigger.
bool Read(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes);
// The first count bytes at most, for a look at a file's head.
bool ReadStart(const std::string& sub, const std::string& name, std::string& bytes, std::size_t count);
// The names in sub, temporaries left out, in no particular order.
std::vector<std::string> List(const std::string& sub);
bool Remove(const std::string& sub, const std::string& name);
// Removes the temporaries that a write killed midway left in sub, once they
// are older than maxAgeSeconds (a write under way is never that old).
void RemoveStaleTemporaries(const std::string& sub, long long maxAgeSeconds);
// Renames a file found damaged to name + ".unreadable", where nothing reads it again.
bool SetAside(const std::string& sub, const std::string& name);

} // namespace StateFiles
