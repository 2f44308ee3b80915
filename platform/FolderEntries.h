#pragma once
// The system's side of reading a folder for the panels.
#include "platform/NameTable.h"

#include <string>
#include <string_view>

// OwnFolder: a folder itself, not a link to one (on Windows no reparse
// point either), as a walk down a tree enters them.
enum class EntryKind { File, Folder, OwnFolder };

// The entries of one kind that a user sees (see ReadFolderEntries). Throws
// EInOutError when the folder cannot be read.
NameTable ReadEntries(const std::string& folder, EntryKind kind);
// The files, as ReadEntries(folder, EntryKind::File) reads them, and in the
// same pass the folders that ReadEntries(folder, EntryKind::Folder) reads,
// into folders.
NameTable ReadFilesAndFolders(const std::string& folder, NameTable& folders);

// Whether the entry at path is one that ReadEntries leaves out as hidden: on
// Linux a name that starts with "."; on Windows an entry marked hidden or
// system. False for an entry that is not there.
bool EntryHidden(const std::string& path);

// Whether the system handed the name over with letters lost, so that it
// cannot be given back: renamed, the file would take the stand-ins as its
// letters. On Windows a name holding U+FFFD (UTF-8 EF BF BD), which a
// conversion puts where it met bytes it could not read (wine with a name not
// in UTF-8, a volume's driver with a name out of its code page): no program
// there can name the file by its own bytes. Never on Linux, where names are
// bytes and U+FFFD is a character like any other.
bool NameHandedOverLossily(std::string_view name);
