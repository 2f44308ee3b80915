#pragma once
#include <string>

class IFileServices;

// Holds a folder open in the file services for the length of a walk.
class HeldFolder {
public:
    HeldFolder(IFileServices& files, const std::string& folderPrefix);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    IFileServices& files_;
};
