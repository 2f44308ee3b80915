#pragma once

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
