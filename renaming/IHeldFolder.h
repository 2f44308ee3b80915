#pragma once
#include "platform/FileIds.h"
#include "platform/FileServices.h"

#include <cstddef>
#include <optional>
#include <string>

// One folder that a command holds for its length: moves between two of its
// names act on the folder as it was opened here, and need not open it again
// for each file; a folder put in its place meanwhile gets none of them. A
// folder that could not be opened is held all the same: its moves and tests
// then go by path and report their own failure. Let go when it goes away.
class IHeldFolder {
public:
    virtual ~IHeldFolder() = default;

    // The folder's path with its final "/", as the messages name it.
    virtual const std::string& Prefix() const = 0;
    // What the caller is to tell the user of the moves of ours that taking
    // hold found left half done here and finished first: the move journals
    // found damaged on the way and the moves still unfinished, each once.
    virtual const RecoveryReport& Recovery() const = 0;

    // The folder's identity, as a plan of renames records it; none when it
    // could not be opened.
    virtual std::optional<FolderIdentity> Identity() const = 0;
    // Its entries' ids by name, in place of what ids held (its room kept);
    // false when it could not be opened or read.
    virtual bool ReadIds(FileIdMap& ids) const = 0;
    // Whether the ids a listing of the folder gives are the ones ReadIds reads.
    virtual bool ListingGivesIds() const = 0;
    // Whether an id read here now is the one recorded; not always the same
    // number (see SameFileId).
    virtual bool FileIdIs(unsigned long long recorded, unsigned long long now) const = 0;
    // Whether name is now the file recorded with id, and was there already at
    // notBornAfterNs (nanoseconds since 1970); asked right before such a file
    // is moved back. False where the folder could not be opened.
    virtual bool FileIs(const std::string& name, unsigned long long id, long long notBornAfterNs) const = 0;

    // One move of the entry from oldName to newName, never onto an existing
    // one: whether it moved, why not, and where the entry stays when it was
    // left parked.
    virtual MoveResult Move(const std::string& oldName, const std::string& newName) = 0;
    // True when an entry that is not a folder matches name, whose last
    // patternLength bytes are a pattern and everything before them literal.
    virtual bool Exists(const std::string& name, std::size_t patternLength) const = 0;
    // Why the failed move of name failed for the whole folder rather than
    // for its file (folder gone, refusing new names, volume read-only,
    // unreachable or failing),
    // as an errno value; 0 when it was about the file alone.
    virtual int FolderFailure(const std::string& name, const MoveResult& failed) const = 0;
};
