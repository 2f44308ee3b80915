#pragma once
// Whether a failed move failed for its whole folder rather than its file,
// which folder a path names, and whether it can be listed.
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
// For a move that failed with errnoValue: when the folder itself takes no new
// names from this program (no write or search permission, made immutable,
// read-only), the errno value that names why (EACCES, EPERM, EROFS); 0 when
// the refusal may be about the file alone (a sticky folder, a file of its
// own) or the value speaks of no refusal. The open folder is asked where
// there is one; the path otherwise.
int FolderWritesRefused(const OpenFolder& folder, int errnoValue);
int FolderWritesRefused(const std::string& path, int errnoValue);

// What is at a path that should name a folder to open.
enum class FolderAccess { Readable, Missing, NotFolder, NotReadable };
// Readable: a folder whose entries can be listed and entered.
FolderAccess CheckFolderAccess(const std::string& path);

// The folder that path names as the system reaches it (a relative path is
// taken inside base), absolute, without empty and "." parts or a trailing "/".
// On Linux a ".." leads to the parent of the folder reached so far, as open()
// and "cd -P" take it: after a symbolic link, the parent of the link's target.
// The other parts stay as written, links included. When what precedes a ".."
// is missing or no folder, the rest stays as written, ".." too, so that the
// path names nothing, as for the system. Windows takes ".." from the text,
// and so does this.
std::string ResolveFolder(const std::string& path, const std::string& base);
