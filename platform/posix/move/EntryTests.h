#pragma once
// What the existence test asks of one entry, shared by FileExistsAt and FolderExistence.
#include <cstddef>
#include <string>
#include <utility>

// Whether the entry under name is a folder: a symlink counts as what it
// points to, a dangling one as a file; false when there is no such entry.
bool IsFolderEntry(int dirFd, const char* name);

// What stands under exactly name, as the existence test and a move onto the
// name see it: a symlink counts as what it points to, a dangling one as a file.
enum class EntryAtName { None, File, Folder };
EntryAtName EntryAt(int dirFd, const char* name);

// The last patternLength bytes of name, and what comes before them.
std::pair<std::string, std::string> LiteralAndPattern(const std::string& name, std::size_t patternLength);
