#pragma once
#include <string>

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
