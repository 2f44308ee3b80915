#include "PlatformFileServices.h"

#include "platform/FileServices.h"
#include "platform/FolderCheck.h"

#include <cerrno>
#include <utility>

PlatformFileServices::~PlatformFileServices() = default;

std::string PlatformFileServices::HeldName(const std::string& path) const
{
    if (!held_ || path.size() <= heldPrefix_.size() || path.compare(0, heldPrefix_.size(), heldPrefix_) != 0)
        return {};
    std::string name = path.substr(heldPrefix_.size());
    return name.find('/') == std::string::npos ? name : std::string();
}

MoveResult PlatformFileServices::MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldName = HeldName(oldPath);
    const std::string newName = HeldName(newPath);
    return !oldName.empty() && !newName.empty() ? ::MoveFileNoReplaceAt(*held_, oldName, newName)
                                                : ::MoveFileNoReplace(oldPath, newPath);
}

int PlatformFileServices::FolderFailure(const std::string& oldPath, const MoveResult& failed) const
{
    if (const int cause = VolumeErrorCause(failed.error))
        return cause;
    if (failed.error != ENOENT)
        return 0;
    // The file missing is the file's problem; the folder missing is not.
    const auto slash = oldPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : oldPath.substr(0, slash + 1);
    if (held_ && folder == heldPrefix_)
        return FolderRemoved(*held_) ? ENOENT : 0;
    return FolderMissing(folder) ? ENOENT : 0;
}

bool PlatformFileServices::FileExists(const std::string& path, std::size_t patternLength)
{
    // In the held folder, the test looks where the moves act.
    const std::string name = HeldName(path);
    return name.empty() ? ::FileExists(path, patternLength) : ::FileExistsAt(*held_, name, patternLength);
}

// A folder that cannot be opened is not held: the moves then go by path and
// report their own failure. Moves that an earlier run left half done are
// finished first, so that none of their names is in the way. A hold of the
// folder held already only counts: the folder stays the one opened first.
RecoveryReport PlatformFileServices::HoldFolder(const std::string& folderPrefix)
{
    if (held_ && holds_ > 0 && folderPrefix == heldPrefix_) {
        ++holds_;
        return {};
    }
    held_.reset();
    heldPrefix_.clear();
    holds_ = 1;
    if (folderPrefix.empty() || folderPrefix.back() != '/')
        return {};
    RecoveryReport recovery = ::RecoverMoves(folderPrefix);
    auto held = std::make_unique<OpenFolder>(folderPrefix);
    if (held->IsOpen()) {
        held_ = std::move(held);
        heldPrefix_ = folderPrefix;
    }
    return recovery;
}

void PlatformFileServices::ReleaseFolder()
{
    if (holds_ > 1) {
        --holds_;
        return;
    }
    holds_ = 0;
    held_.reset();
    heldPrefix_.clear();
}

bool PlatformFileServices::HeldFileIdIs(unsigned long long recorded, unsigned long long now) const
{
    return held_ ? SameFileId(*held_, recorded, now) : recorded == now;
}

bool PlatformFileServices::HeldFileIs(const std::string& name, unsigned long long id, long long notBornAfterNs)
{
    return held_ && IsRecordedFileAt(*held_, name, id, notBornAfterNs);
}

bool PlatformFileServices::DescribeHeldFolder(FolderIdentity& identity, FileIdMap* ids)
{
    if (!held_)
        return false;
    identity = held_->Identity();
    return !ids || ReadFileIds(*held_, *ids);
}

bool PlatformFileServices::HeldFolderListsIds() const
{
    return held_ && ListingGivesFileIds(*held_);
}
