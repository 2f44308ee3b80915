#pragma once
// The system's side of reading a folder for the panels.
#include "platform/NameTable.h"

#include <string>

enum class EntryKind { File, Folder };

// The entries of one kind that a user sees (see ReadFolderEntries). Throws
// EInOutError when the folder cannot be read.
NameTable ReadEntries(const std::string& folder, EntryKind kind);
