#pragma once
// What a mounted volume says it is, and where an open folder lies in it.
#include "platform/OpenFolder.h"

#include <string>
#include <sys/types.h>

// The mount that holds an open descriptor, as /proc/self/mountinfo tells it.
struct MountEntry {
    bool found = false;
    std::string root;       // the part of the file system mounted (not "/" for a bind mount)
    std::string mountPoint; // where it is mounted
    std::string type;       // "ext4", "fuseblk", "fuse.ext4" ...
    std::string source;     // the device or image, as the mounter gave it
};

// Found by the descriptor's mount id, so that a mount hidden under another
// at the same place, or a bind mount of a part, is told apart.
MountEntry MountOf(int fd);

// The folder's path from the root of its volume ("/" for the root itself),
// from where the descriptor's folder now is; empty when that cannot be told
// (a folder removed, a path outside the mount).
std::string PathFromVolumeRoot(int fd, const MountEntry& mount);

// The volume's own identity: its file system type and UUID or serial number
// ("exfat EF73-5A3F"), read from the device (or image file) behind the mount,
// else from /dev/disk/by-uuid; empty when the volume tells none. dev is the
// folder's st_dev; fuse tells that it names no device and the mount's source
// must be read instead.
std::string VolumeIdOf(const MountEntry& mount, dev_t dev, bool fuse);

// Two volume identities name the same volume: the same UUID, and the same
// type where both know it.
bool SameVolumeId(const std::string& a, const std::string& b);

// Two folders' identities lie on one volume: by the volume's own identity,
// else, where inode numbers last, by the statfs fsid.
bool SameVolume(const FolderIdentity& recorded, const FolderIdentity& now);

// While a VolumeIdentityScope lives: the identity VolumeIdOf gave for the
// mount numbered mountId (statx's mount id, as /proc/self/mountinfo numbers
// mounts), when one was kept.
bool KeptVolumeId(unsigned long long mountId, std::string& volume);
// Keeps volume as the identity of the mount numbered mountId that the open
// folder fd lies on, and the mount open with it, while a scope lives.
void KeepVolumeId(unsigned long long mountId, int fd, const std::string& volume);
