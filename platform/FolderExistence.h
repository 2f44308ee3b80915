#pragma once
// The existence test of FileExistsAt, asked for many names of one open folder
// at once, as a preview asks it for every name of a list.
#include "platform/OpenFolder.h"

#include <cstddef>
#include <memory>
#include <string>

// Answers as FileExistsAt(folder, name, patternLength) answers at the time of
// the first question, without a lookup for each name where that gives the
// same answers. On a volume where a name finds only the entry listed under
// exactly that name (on Linux ext2/3/4, tmpfs, btrfs and f2fs, in a folder
// that neither ignores case nor is encrypted), a literal name is looked for
// in one listing of the folder, read at the first question, and only a name
// found there whose type the listing leaves open (a symlink, or a volume that
// gives no types) is asked of the folder. Where a volume may resolve a name
// in another spelling (exFAT, FAT, NTFS, FUSE, network volumes, Windows),
// every literal name is asked of the folder. On Linux a pattern is matched against that one listing on every
// volume, as FileExistsAt matches it against a listing of its own.
// The folder is to outlive the test.
class FolderExistence {
public:
    explicit FolderExistence(const OpenFolder& folder);
    ~FolderExistence();
    FolderExistence(const FolderExistence&) = delete;
    FolderExistence& operator=(const FolderExistence&) = delete;

    bool Exists(const std::string& name, std::size_t patternLength = std::string::npos);
    // Whether a folder, or a symlink to one, is under name, taken literally:
    // what Exists passes by, but a move onto the name finds in its way. As
    // Exists, from the one listing where literal names are answered there;
    // elsewhere by a lookup, none after Exists has just looked the name up.
    bool FolderAt(const std::string& name);
    // Whether literal names are answered from the one listing (after the first question).
    bool LiteralsFromListing() const;

private:
    struct Listing;
    const OpenFolder& m_folder;
    std::unique_ptr<Listing> m_listing;
    // The name Exists last looked up by itself, and whether a folder was there.
    std::string m_lastLookedUp;
    bool m_lastWasFolder = false;
};
