#pragma once
// File services on raw name bytes (POSIX *at() calls, never Qt's file classes).
#include "platform/OpenFolder.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

// What one move did. A move that failed left every name as it was, except
// where parkedAs or leftAs says otherwise.
struct MoveResult {
    // Why the entry did not move, as an errno value; 0 when it moved (or
    // had nothing to do).
    int error = 0;
    // Where another program took both names while the entry was between
    // them: the hidden temporary name under which the entry stays, until
    // RecoverMoves finds its old name free. Empty when it kept its old name.
    std::string parkedAs;
    // Where a move through a name of the program's own (a case change on
    // Windows) could neither finish nor go back: the name under which the
    // entry now stays. Nothing gives it its old name back. Empty when it kept
    // its old name.
    std::string leftAs;

    bool Moved() const { return error == 0; }
    explicit operator bool() const { return Moved(); }
    // A failure for error (an errno value; 0, which tells nothing, is taken
    // as EINVAL).
    static MoveResult Failed(int error, std::string parkedAs = {})
    {
        return {error != 0 ? error : EINVAL, std::move(parkedAs), {}};
    }
};

// One move of the entry; never replaces an existing entry and never copies.
// Identical paths succeed with nothing to do (when the entry exists). Where
// the volume has no atomic no-replace rename, the move passes through a
// hidden temporary name recorded first in this user's journal; a move
// killed there is finished by RecoverMoves.
MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath);
// The error of a move that needed a record in the journal in the state folder
// and could not write it there: nothing was moved. No volume gives it for a rename.
inline constexpr int MoveJournalUnwritable = ENOLCK;
// The same move between two bare names of one folder that the caller holds
// open: a walk over many files of one folder need not open it for each.
MoveResult MoveFileNoReplaceAt(const OpenFolder& folder, const std::string& oldName, const std::string& newName);

// Finishes, or where the new name has been taken meanwhile undoes, every move
// in the folder that was recorded in a journal of this user, was interrupted
// between its steps, and belongs to no process still at work. Nothing else is
// touched, whatever its name. Call it when listing a folder and before moving
// anything in it. Returns the paths of the move journals it found damaged
// (what was wrong goes to stderr): each is set aside or mended, so it is
// returned once, and nothing damaged is followed. The caller tells the user.
std::vector<std::string> RecoverMoves(const std::string& folder);
// A name of the form this program uses for an entry in the middle of a move
// (which another program may have used as well).
bool IsMoveTempName(const char* name);

// True when an entry that is not a folder (a symlink to a folder counts as a
// folder) matches path. Only the last patternLength bytes of the last path
// component are a pattern ("*", "?"); the bytes before them are taken
// literally, so a name read from the disk never acts as a pattern.
bool FileExists(const std::string& path, std::size_t patternLength = std::string::npos);
// The same test for a bare name in a folder that the caller holds open.
bool FileExistsAt(const OpenFolder& folder, const std::string& name, std::size_t patternLength = std::string::npos);
