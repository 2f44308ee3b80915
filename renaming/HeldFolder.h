#pragma once
#include <string>

class IFileServices;
class IRenamePanel;

// Holds a folder open in the file services for the length of a walk. The
// move journals found damaged as it is taken are told through the panel.
class HeldFolder {
public:
    HeldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    IFileServices& m_files;
};
