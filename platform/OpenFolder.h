#pragma once
#include <string>
#include <sys/types.h>

// A folder opened once for a walk over many of its files, with the device it
// lies on read at opening: each move inside it then costs the rename alone,
// with no path to resolve and no fresh look at the volume.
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
