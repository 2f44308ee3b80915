#pragma once
// OpenFolder on Linux (see OpenFolder.h, which includes this after what it uses).
#include <mutex>
#include <sys/types.h>

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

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
    // Whether the folder itself has a birth time: ext4 made with 128-byte
    // inodes, ext3 and ext2 there keep none for any file.
    bool KeepsBirthTimes() const { return birthTimes_; }

private:
    int fd_ = -1;
    bool birthTimes_ = false;
    mutable FolderIdentity identity_;
    mutable std::once_flag identityRead_;
    mutable VolumeFacts facts_;
};
