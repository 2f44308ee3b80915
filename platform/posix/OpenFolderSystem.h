#pragma once
// OpenFolder on Linux (see OpenFolder.h).
#include "platform/FolderIdentity.h"
#include "platform/VolumeFacts.h"

#include <mutex>
#include <string>

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // The volume's identity and the folder's path in it are read at the
    // first call, once for the open folder: a walk that needs no record
    // never reads them.
    const FolderIdentity& Identity() const;
    // Learnt while moving in the folder; mutable, since a const folder is
    // still one whose volume can teach something.
    VolumeFacts& Facts() const { return m_facts; }
    // Whether the folder itself has a birth time: ext4 made with 128-byte
    // inodes, ext3 and ext2 there keep none for any file.
    bool KeepsBirthTimes() const { return m_birthTimes; }

private:
    int m_fd = -1;
    bool m_birthTimes = false;
    unsigned long long m_mountId = 0; // the mount's number; 0 where it is not told
    mutable FolderIdentity m_identity;
    mutable std::once_flag m_identityRead;
    mutable VolumeFacts m_facts;
};
