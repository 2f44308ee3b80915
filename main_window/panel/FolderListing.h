#pragma once
// Reading a folder and putting names in order for the panel's lists. Names are
// kept as the bytes the file system returned; text is made only for display
// and for the order.
#include "FolderEntries.h"
#include "FolderPaths.h"
#include "NameTable.h"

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

// UTF-8 names as they are, anything else read as Windows-1251.
QString DisplayText(std::string_view name);

// Case-insensitive collator of the user's locale.
QCollator UserCollator();

// The given rows of names in alphabetical order without regard to case; names
// that collate equal keep the order of their bytes, so a fill is repeatable.
std::vector<std::uint32_t> SortedOrder(const NameTable& names, std::vector<std::uint32_t> rows);
