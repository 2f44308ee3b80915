#pragma once
#include <string>
#ifndef _WIN32
#include <sys/types.h>
#endif

// An open folder: the *at() calls work relative to it, so a path is resolved
// once and every step acts on the same folder. The device it lies on is read
// at opening, so that a walk's moves inside it cost the rename alone.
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

private:
    void* handle_ = nullptr;
    std::wstring path_;
#else
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    dev_t Device() const { return device_; }

private:
    int fd_ = -1;
    dev_t device_ = 0;
#endif
};
