#pragma once
#include "platform/OpenFolder.h"

#include <string>
#include <unordered_map>

// Each entry's id in an open folder: its inode number on POSIX, its file
// index on Windows; on volumes whose numbers do not last (FAT, exFAT, FUSE)
// a mix of its size and modification time instead. Where the numbers last
// but no birth time tells a file from a later one given the same number
// (ext2/3/4 made with 128-byte inodes), the number with a stamp of the file
// above it (see posix/FileIds.cpp). A journal of renames records it, so that
// a file is known again under its new name and another file under that name
// is not.
using FileIdMap = std::unordered_map<std::string, unsigned long long>;

// One pass over the folder, in large reads: no call per file where the
// folder listing itself gives the ids. False when the folder cannot be read.
bool ReadFileIds(const OpenFolder& folder, FileIdMap& ids);

// Whether the folder's listing (readdir's d_ino) gives the same ids as
// ReadFileIds.
bool ListingGivesFileIds(const OpenFolder& folder);

// An id made of a file's size and times, for volumes whose numbers do not
// last: never 0, which means "no id".
inline unsigned long long SizeAndTimeId(unsigned long long size, unsigned long long modified,
                                        unsigned long long created = 0)
{
    const unsigned long long id = (size * 0x9E3779B97F4A7C15ULL) ^ modified ^ (created << 1);
    return id ? id : 1;
}

// Whether an id read in the open folder now is the one a record holds. Not
// always the same number: a record made before ids there were stamped holds
// the inode number alone.
bool SameFileId(const OpenFolder& folder, unsigned long long recorded, unsigned long long now);

// Whether the entry name of the open folder is, right now, the file that a
// record knows by id (as ReadFileIds gives it), and was there already at
// notBornAfterNs, nanoseconds since 1970: a file made later, which may have
// been given the same number again, is another file. Where the volume keeps
// no birth time, the id alone decides (SameFileId). Folders are never the
// recorded file.
bool IsRecordedFileAt(const OpenFolder& folder, const std::string& name, unsigned long long id,
                      long long notBornAfterNs);
