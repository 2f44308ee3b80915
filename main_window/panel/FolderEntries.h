#pragma once
// The system's side of reading a folder for the panels.
#include "FolderListing.h"

#include <string>

// The entries of one kind that a user sees (see ReadFolderEntries). parked:
// set when the folder holds an entry in the middle of a move. Throws
// EInOutError when the folder cannot be read.
NameTable ReadEntries(const std::string& folder, EntryKind kind, bool& parked);
