#pragma once
#include <string>
#include <sys/types.h>

// An open folder: the *at() calls work relative to it, so a path is resolved
// once and every step acts on the same folder. The device it lies on is read
// at opening, so that a walk's moves inside it cost the rename alone.
class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    dev_t Device() const { return device_; }

private:
    int fd_ = -1;
    dev_t device_ = 0;
};
