#pragma once
// This process's record of its moves through temporary names, kept in the
// user's state folder and never on the volume being renamed: recovery acts
// on a parked entry only when a record of ours says what it is.
#include "platform/OpenFolder.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// An entry as it was when it was parked.
struct EntryIdentity {
    unsigned type = 0; // the S_IFMT bits
    unsigned long long ino = 0;
    unsigned long long size = 0;
    long long mtimeNs = 0;
};

EntryIdentity IdentityOf(const struct stat& st);
// FUSE volumes may give one entry another inode number at each lookup.
bool SameEntry(const EntryIdentity& recorded, const struct stat& now, bool fuse);

struct MoveRecord {
    std::string token; // 32 random hex digits, also the end of the temporary name
    FolderIdentity folder;
    EntryIdentity entry;
    std::string oldName; // empty for a move from another folder
    std::string tempName;
    std::string newName;
    // Names where a placeholder was about to be made: an empty entry there
    // is the placeholder of a move killed before it could write its token.
    std::vector<std::string> placeholders;
    // Given up while parked: it goes back to its old name, never to the new one.
    bool failed = false;
    // Where both of its names were found taken by other files: the name
    // beside them that the parked entry is to land under (see AsideName).
    std::string aside;
    // The user has been told that the move is unfinished.
    bool told = false;
    // When the record was written, in seconds since 1970 (0: not yet).
    long long when = 0;
};

std::string NewMoveToken();
std::string TempNameFor(const std::string& token);
// ".korvalo~" and 32 lower-case hex digits.
bool IsTempName(std::string_view name);

namespace MoveJournal {

// Every write below is on the disk (fdatasync) before it returns true;
// false (errno set) when it could not be written.

// Records a move before it parks anything; when this fails the move must
// not begin.
bool Begin(const MoveRecord& record);
// A placeholder is about to be made under name; when this fails it must not be.
bool NotePlaceholder(const std::string& token, const std::string& name);
// The placeholder was not made (the name was taken): an empty entry there is
// somebody else's.
bool RetractPlaceholder(const std::string& token, const std::string& name);
// The move gave up with its entry parked.
bool Fail(const std::string& token);
// The parked entry is about to land under name, both of its own names being
// taken; when this fails it must not.
bool NoteAside(const std::string& token, const std::string& name);
// The move is over; settled says nothing of it is left on the disk.
void End(const std::string& token, bool settled = true);
// Whether this process holds the record of the move through tempName
// unsettled (told, or still to be settled), as it does from the record's
// adoption until a folder shows the move over.
bool Unsettled(const std::string& tempName);

// How a folder stands to a record: the folder the move was made in (proven
// by the volume and the folder's inode number or path), a folder that holds
// the record's parked entry (the same folder renamed, moved or copied, or the
// same folder on a copy of the volume), or neither.
enum class Where { MoveFolder, HoldsEntry };

// What Settle found to tell the user.
struct SettleReport {
    // The journals found damaged, each once: one that cannot be read is set
    // aside as ….unreadable, and the damaged records of another are dropped.
    std::vector<std::string> damagedJournals;
    // Records left unsettled on this folder's volume, told now and never again.
    std::vector<MoveRecord> unfinished;
};

// Offers each record that no live move holds (this process's unsettled ones
// and those of journals whose process is gone) where this folder shows it:
// the folder the move was made in, or a folder that holds the parked entry
// under its hidden name or, for a move by a second link, the entry under both
// names (found). Every other record is kept as it is. A record taken from
// another journal is first adopted into this one, so a recovery killed midway
// leaves it recorded still. act returns true only when the folder shows that
// nothing of the move is left to do; the record is then kept a while among
// the settled ones, whose parked entries are still landed where a copy of the
// volume, or an old image of it, brings them back. Records whose names could
// not be in this folder (check) are dropped, never followed, where it is the
// move's folder. Journals that hold no record, left by a process killed
// before it finished one, are removed.
SettleReport Settle(const OpenFolder& folder, const std::function<bool(const MoveRecord&)>& check,
                    const std::function<bool(const MoveRecord&)>& found,
                    const std::function<bool(const MoveRecord&, Where)>& act);

// $XDG_STATE_HOME/korvalo, else ~/.local/state/korvalo.
std::string StateFolder();

} // namespace MoveJournal
