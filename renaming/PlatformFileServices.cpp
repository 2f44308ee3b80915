#include "PlatformFileServices.h"

#include "FileServices.h"

#include <fcntl.h>
#include <unistd.h>

PlatformFileServices::~PlatformFileServices()
{
    ReleaseFolder();
}

std::string PlatformFileServices::HeldName(const std::string& path) const
{
    if (heldFd_ < 0 || path.size() <= heldPrefix_.size() || path.compare(0, heldPrefix_.size(), heldPrefix_) != 0)
        return {};
    std::string name = path.substr(heldPrefix_.size());
    return name.find('/') == std::string::npos ? name : std::string();
}

bool PlatformFileServices::MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldName = HeldName(oldPath);
    const std::string newName = HeldName(newPath);
    if (!oldName.empty() && !newName.empty())
        return ::MoveFileNoReplaceAt(heldFd_, oldName, newName);
    return ::MoveFileNoReplace(oldPath, newPath);
}

bool PlatformFileServices::FileExists(const std::string& path, std::size_t patternLength)
{
    return ::FileExists(path, patternLength);
}

// A folder that cannot be opened is not held: the moves then go by path and
// report their own failure.
void PlatformFileServices::HoldFolder(const std::string& folderPrefix)
{
    ReleaseFolder();
    if (folderPrefix.empty() || folderPrefix.back() != '/')
        return;
    heldFd_ = ::open(folderPrefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (heldFd_ >= 0)
        heldPrefix_ = folderPrefix;
}

void PlatformFileServices::ReleaseFolder()
{
    if (heldFd_ >= 0)
        ::close(heldFd_);
    heldFd_ = -1;
    heldPrefix_.clear();
}
