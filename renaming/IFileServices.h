#pragma once
#include "platform/FileIds.h"
#include "platform/FileServices.h"

#include <cstddef>
#include <string>
#include <vector>

// The two file services the renaming commands call, so tests can stand in for them.
class IFileServices {
public:
    virtual ~IFileServices() = default;
    // One move of the entry, never onto an existing one: whether it moved,
    // why not, and where the entry stays when it was left parked.
    virtual MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) = 0;
    // True when an entry that is not a folder matches path, whose last
    // patternLength bytes are a pattern and everything before them literal.
    virtual bool FileExists(const std::string& path, std::size_t patternLength) = 0;

    // While a folder is held, moves between two of its names act on the folder
    // as it was opened here, and need not open it again for each file; a
    // folder put in its place meanwhile gets none of them. Holds of the same
    // folder nest: the inner one keeps the folder opened by the outer one.
    // Moves of ours left half done in the folder are finished first; returned
    // is what the caller is to tell the user of that: the move journals found
    // damaged on the way and the moves still unfinished, each once.
    virtual RecoveryReport HoldFolder(const std::string& folderPrefix)
    {
        (void)folderPrefix;
        return {};
    }
    virtual void ReleaseFolder() {}

    // Why the failed move of oldPath failed for its whole folder rather than
    // for its file (folder gone, volume read-only, unreachable or failing),
    // as an errno value; 0 when it was about the file alone.
    virtual int FolderFailure(const std::string& oldPath, const MoveResult& failed) const
    {
        (void)oldPath;
        (void)failed;
        return 0;
    }
    // The held folder's identity and, when ids is given, its entries' ids, as
    // a journal of renames records them; false when no folder is held or it
    // cannot be read.
    // Whether the ids a listing of the held folder gives are the ones
    // DescribeHeldFolder would read.
    virtual bool HeldFolderListsIds() const { return false; }
    virtual bool DescribeHeldFolder(FolderIdentity& identity, FileIdMap* ids)
    {
        (void)identity;
        (void)ids;
        return false;
    }
    // Whether an id read in the held folder now is the one recorded; not
    // always the same number (see SameFileId).
    virtual bool HeldFileIdIs(unsigned long long recorded, unsigned long long now) const { return recorded == now; }
    // Whether name in the held folder is now the file recorded with id, and
    // was there already at notBornAfterNs (nanoseconds since 1970); asked
    // right before such a file is moved back.
    virtual bool HeldFileIs(const std::string& name, unsigned long long id, long long notBornAfterNs)
    {
        (void)name;
        (void)id;
        (void)notBornAfterNs;
        return true;
    }
};
