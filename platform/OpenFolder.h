#pragma once
#include <string>

// What a volume can do. Learnt afresh for every opened folder and kept only
// while it stays open: the open folder pins its volume, whereas a device
// number outlives a swapped stick.
struct VolumeFacts {
    enum class NameCount { Bytes, Utf16Units };
    NameCount count = NameCount::Bytes;
    // A FUSE volume: inode numbers may change between lookups of one entry.
    bool fuse = false;
    // An entry keeps its inode number (file index) for as long as the volume
    // lives: not on FUSE, FAT or exFAT, which number entries as they are looked up.
    bool lastingInodes = true;
    bool noRename2 = false; // renameat2(RENAME_NOREPLACE) refused with EINVAL
    int link = 0;           // 1: hard links work, -1: refused, 0: not tried yet
    // Seen to resolve a name in other case to the same entry.
    bool caseInsensitive = false;
};

// What tells one folder from every other, on this volume and across volumes:
// a record made for one folder must not be followed in another.
struct FolderIdentity {
    unsigned long long fsType = 0;
    unsigned long long fsid = 0;
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    // What the volume itself says it is: its file system type and UUID or
    // serial number ("exfat EF73-5A3F"; on Windows the volume GUID path and
    // the serial number). Empty where the volume tells none.
    std::string volume;
    // The folder's path from the volume's root ("/" for the root), where
    // inode numbers do not outlast a mount (FUSE, FAT, exFAT); else empty.
    std::string path;
};

// Whether a folder recorded earlier is proven to be the one open now. On
// file systems whose inode numbers last, the volume and the inode number
// prove it (a record without the volume's identity, by the statfs fsid where
// that is not zero). On FUSE, FAT and exFAT, which number folders in lookup
// order, only the volume's identity and the folder's path from its root do;
// where the volume tells no identity nothing is proven.
bool SameFolder(const FolderIdentity& recorded, const FolderIdentity& now);

// An open folder: the *at() calls work relative to it, so a path is resolved
// once and every step acts on the same folder. Its identity and its volume's
// name rules are read at opening, so that a walk's moves inside it cost the
// rename alone.
// Its members differ per system: the class is in posix/OpenFolderSystem.h or
// win32/OpenFolderSystem.h, whichever side the build takes.
#include "OpenFolderSystem.h"
