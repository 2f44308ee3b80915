#pragma once
// Whether a failed move failed for its whole folder rather than its file, and
// whether a path names a folder that can be listed.
#include "platform/OpenFolder.h"

#include <string>

// For an errno value that speaks of the folder or its volume rather than one
// entry (read-only, unreachable, failing, or a network folder gone), the
// value that names the cause: ENOENT for a folder gone, else the value
// itself; 0 for any other value.
int VolumeErrorCause(int errnoValue);
// True when the held folder has been removed meanwhile.
bool FolderRemoved(const OpenFolder& folder);
// True when no folder is at path.
bool FolderMissing(const std::string& path);

// What is at a path that should name a folder to open.
enum class FolderAccess { Readable, Missing, NotFolder, NotReadable };
// Readable: a folder whose entries can be listed and entered.
FolderAccess CheckFolderAccess(const std::string& path);
