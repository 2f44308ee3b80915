#pragma once
// Reading a folder and putting names in order for the panel's lists. Names are
// kept as the bytes the file system returned; text is made only for display
// and for the order.
#include "platform/FileServices.h"
#include "platform/FolderEntries.h"
#include "platform/FolderPaths.h"
#include "platform/NameTable.h"

#include <QCollator>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entries of one kind that a user sees: no names starting with "."; a
// symbolic link counts as what it points to, a dangling one not at all.
// Throws EInOutError when the folder cannot be read.
NameTable ReadFolderEntries(const std::string& folder, EntryKind kind);

// The files of a folder as a file list shows them (ReadFolderEntries), and
// what the recovery on the way found, for the list to tell the user.
struct FileListing {
    NameTable files;
    RecoveryReport recovery;
    // The subfolders a folder list shows (ReadFolderEntries), from the same
    // read: the ones a case change can meet under a new name.
    NameTable folders;
};
// Moves of ours that a killed process left half done in the folder are
// finished first (RecoverMoves), so each file shows under its old or its new
// name only.
FileListing ReadFileListing(const std::string& folder);

// Case-insensitive collator of the user's locale.
QCollator UserCollator();

// The given rows of names in alphabetical order without regard to case; names
// that collate equal keep the order of their bytes, so a fill is repeatable.
std::vector<std::uint32_t> SortedOrder(const NameTable& names, std::vector<std::uint32_t> rows);

// The rows of names that a mask ("*.txt;*.htm") takes, in SortedOrder: a
// name is listed once for each part of the mask it matches, as a file list
// shows it, or only once with oncePerName.
std::vector<std::uint32_t> MaskedOrder(const NameTable& names, const std::string& mask, bool oncePerName = false);
