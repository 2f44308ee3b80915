#pragma once
// Single steps of a move that never replace anything, on what the volume offers.
#include "name_rules/NameRules.h"
#include "platform/FileServices.h"
#include "platform/OpenFolder.h"

#include <functional>
#include <string>
#include <sys/stat.h>

bool StatAt(int dirFd, const std::string& name, struct stat& st);

// The errors with which a volume refuses hard links (linkat) altogether.
bool IsHardLinkRefusal(int err);

// Reads the folder's names in a stream of its own (the held folder's offset
// is left alone), handing each to each until it returns false. False when the
// folder cannot be read.
bool ReadNames(const OpenFolder& folder, const std::function<bool(const char* name)>& each);
bool SameFile(const struct stat& a, const struct stat& b);

// exFAT and NTFS hold 255 UTF-16 units, Linux file systems 255 bytes.
bool NameFits(const OpenFolder& folder, const std::string& name);

// The name holds the placeholder of move `token`: a file holding the token
// alone, or, where a placeholder was recorded as about to be made there
// (mayBeEmpty), an empty file or folder.
bool IsOurPlaceholder(int dirFd, const std::string& name, const std::string& token, bool mayBeEmpty);

// Tells on stderr why the journal could not be written, and sets errno to
// MoveJournalUnwritable, which the caller tells from the volume's errors.
void JournalUnwritable(int cause);

// One no-replace step from one name to another inside the folder:
// renameat2, else a hard link and the removal of the name it came from
// (only while both names are still the same file), else a placeholder of
// move `token` checked right before and right after a plain rename. Where
// another program opened the placeholder for writing all the same, the entry
// goes back to `from` and the move fails with EEXIST (see PlaceholderStep).
bool Land(const OpenFolder& folder, const std::string& token, int fromDir, const std::string& from,
          const std::string& to);
