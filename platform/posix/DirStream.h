#pragma once
#include <dirent.h>

// A listing of an open folder on a descriptor of its own (opened anew, not
// dup()ed): its read position is its own, whatever the folder's descriptor
// has listed before, and closing it leaves that descriptor open.
class DirStream {
public:
    // errno tells why, when it could not be opened.
    explicit DirStream(int folderFd);
    ~DirStream();
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;

    bool IsOpen() const { return m_dir != nullptr; }
    // The next entry, "." and ".." included; nullptr at the end.
    const dirent* Next() { return m_dir ? ::readdir(m_dir) : nullptr; }

private:
    DIR* m_dir = nullptr;
};
