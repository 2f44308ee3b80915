#pragma once
#include <string>
#ifndef _WIN32
#include <mutex>
#include <sys/types.h>
#endif

// What a volume can do. Learnt afresh for every opened folder and kept only
// while it stays open: the open folder pins its volume, whereas a device
// number outlives a swapped stick.
struct VolumeFacts {
    enum class NameCount { Bytes, Utf16Units };
    NameCount count = NameCount::Bytes;
    // A FUSE volume: inode numbers may change between lookups of one entry.
    bool fuse = false;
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
class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

#ifdef _WIN32
    // Windows: the folder's path in the wide calls' form, and a handle that
    // tells whether the folder is still there.
    bool IsOpen() const { return handle_ != nullptr; }
    const std::wstring& WidePath() const { return path_; }
    void* Handle() const { return handle_; }
    // The volume's serial number and the folder's file index.
    const FolderIdentity& Identity() const { return identity_; }

private:
    void* handle_ = nullptr;
    std::wstring path_;
    FolderIdentity identity_;
#else
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    dev_t Device() const { return static_cast<dev_t>(identity_.dev); }
    // The volume's identity and the folder's path in it are read at the
    // first call, once for the open folder: a walk that needs no record
    // never reads them.
    const FolderIdentity& Identity() const;
    // Learnt while moving in the folder; mutable, since a const folder is
    // still one whose volume can teach something.
    VolumeFacts& Facts() const { return facts_; }

private:
    int fd_ = -1;
    mutable FolderIdentity identity_;
    mutable std::once_flag identityRead_;
    mutable VolumeFacts facts_;
#endif
};
