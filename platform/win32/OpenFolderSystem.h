#pragma once
// OpenFolder on Windows (see OpenFolder.h).
#include "platform/FolderIdentity.h"

#include <string>

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Windows: the folder's path in the wide calls' form, and a handle that
    // tells whether the folder is still there.
    bool IsOpen() const { return m_handle != nullptr; }
    const std::wstring& WidePath() const { return m_path; }
    void* Handle() const { return m_handle; }
    // The volume's serial number and the folder's file index.
    const FolderIdentity& Identity() const { return m_identity; }

private:
    void* m_handle = nullptr;
    std::wstring m_path;
    FolderIdentity m_identity;
};
