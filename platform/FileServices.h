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

// A move of ours that was cut short and that no folder has shown finished
// yet: its file may wait under the hidden name until the folder that holds
// it now is opened.
struct UnfinishedMove {
    std::string volume; // the volume's identity ("exfat EF73-5A3F"), or empty
    std::string folder; // where the move was, from the volume's root ("/DCIM"), or empty
    std::string oldName;
    std::string newName;
    std::string tempName;
};

// A move of ours that was cut short with its file parked, finished by a
// recovery under a name beside its own two (AsideName), since other files
// had taken both meanwhile: the file is visible again, under that name.
struct MoveLandedAside {
    std::string volume;
    std::string folder;
    std::string oldName;
    std::string newName;
    std::string landedAs;
};

// What a recovery found that the user is to be told of.
struct RecoveryReport {
    // The move journals found damaged, each once (what was wrong goes to
    // stderr): each is set aside or mended, and nothing damaged is followed.
    std::vector<std::string> damagedJournals;
    // Moves on this folder's volume that are still unfinished, each told once.
    std::vector<UnfinishedMove> unfinished;
    // Moves finished here under a name of their own.
    std::vector<MoveLandedAside> landedAside;

    bool empty() const { return damagedJournals.empty() && unfinished.empty() && landedAside.empty(); }
};


// Finishes, or where the new name has been taken meanwhile undoes (where the
// old one has been taken too, lands beside them: MoveLandedAside), every move
// recorded in a journal of this user that was interrupted between its steps
// and belongs to no process still at work, where this folder shows it: its
// entry parked here under the move's hidden name (wherever the folder was
// when the move began, and on whichever copy of the volume), or, in the
// folder the move was made in, its two names on one file. A record is
// dropped only where the folder shows, by the entry's own facts, that its
// move is over; an absent name proves nothing. Nothing else is touched,
// whatever its name. Call it when listing a folder and before moving anything
// in it.
RecoveryReport RecoverMoves(const std::string& folder);
// Whether a move that a recovery told of as unfinished is so still: a later
// recovery in this process (of the folder that holds its file, opened next)
// may have finished it before the user is told.
bool MoveUnfinished(const UnfinishedMove& move);
// True when an entry that is not a folder (a symlink to a folder counts as a
// folder) matches path. Only the last patternLength bytes of the last path
// component are a pattern ("*", "?"); the bytes before them are taken
// literally, so a name read from the disk never acts as a pattern.
bool FileExists(const std::string& path, std::size_t patternLength = std::string::npos);
// The same test for a bare name in a folder that the caller holds open.
bool FileExistsAt(const OpenFolder& folder, const std::string& name, std::size_t patternLength = std::string::npos);
