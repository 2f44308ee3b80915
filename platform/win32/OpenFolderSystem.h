#pragma once
// OpenFolder on Windows (see OpenFolder.h, which includes this after what it uses).
#include <string>

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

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
};
