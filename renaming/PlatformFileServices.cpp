#include "PlatformFileServices.h"

#include "platform/FileServices.h"
#include "platform/FolderCheck.h"

#include <cerrno>
#include <utility>

PlatformFileServices::~PlatformFileServices() = default;

std::string PlatformFileServices::HeldName(const std::string& path) const
{
    if (!m_held || path.size() <= m_heldPrefix.size() || path.compare(0, m_heldPrefix.size(), m_heldPrefix) != 0)
        return {};
    std::string name = path.substr(m_heldPrefix.size());
    return name.find('/') == std::string::npos ? name : std::string();
}

MoveResult PlatformFileServices::MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldName = HeldName(oldPath);
    const std::string newName = HeldName(newPath);
    return !oldName.empty() && !newName.empty() ? ::MoveFileNoReplaceAt(*m_held, oldName, newName)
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
    if (m_held && folder == m_heldPrefix)
        return FolderRemoved(*m_held) ? ENOENT : 0;
    return FolderMissing(folder) ? ENOENT : 0;
}

bool PlatformFileServices::FileExists(const std::string& path, std::size_t patternLength)
{
    // In the held folder, the test looks where the moves act.
    const std::string name = HeldName(path);
    return name.empty() ? ::FileExists(path, patternLength) : ::FileExistsAt(*m_held, name, patternLength);
}

// A folder that cannot be opened is not held: the moves then go by path and
// report their own failure. Moves that an earlier run left half done are
// finished first, so that none of their names is in the way. A hold of the
// folder held already only counts: the folder stays the one opened first.
RecoveryReport PlatformFileServices::HoldFolder(const std::string& folderPrefix)
{
    if (m_held && m_holds > 0 && folderPrefix == m_heldPrefix) {
        ++m_holds;
        return {};
    }
    m_held.reset();
    m_heldPrefix.clear();
    m_holds = 1;
    if (folderPrefix.empty() || folderPrefix.back() != '/')
        return {};
    RecoveryReport recovery = ::RecoverMoves(folderPrefix);
    auto held = std::make_unique<OpenFolder>(folderPrefix);
    if (held->IsOpen()) {
        m_held = std::move(held);
        m_heldPrefix = folderPrefix;
    }
    return recovery;
}

void PlatformFileServices::ReleaseFolder()
{
    if (m_holds > 1) {
        --m_holds;
        return;
    }
    m_holds = 0;
    m_held.reset();
    m_heldPrefix.clear();
}

bool PlatformFileServices::HeldFileIdIs(unsigned long long recorded, unsigned long long now) const
{
    return m_held ? SameFileId(*m_held, recorded, now) : recorded == now;
}

bool PlatformFileServices::HeldFileIs(const std::string& name, unsigned long long id, long long notBornAfterNs)
{
    return m_held && IsRecordedFileAt(*m_held, name, id, notBornAfterNs);
}

bool PlatformFileServices::DescribeHeldFolder(FolderIdentity& identity, FileIdMap* ids)
{
    if (!m_held)
        return false;
    identity = m_held->Identity();
    return !ids || ReadFileIds(*m_held, *ids);
}

bool PlatformFileServices::HeldFolderListsIds() const
{
    return m_held && ListingGivesFileIds(*m_held);
}
