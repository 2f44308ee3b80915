#include "PlatformFileServices.h"

#include "platform/FileServices.h"
#include "platform/FolderCheck.h"
#include "platform/OpenFolder.h"

#include <cerrno>
#include <utility>

namespace {

// A folder that cannot be opened is held all the same: the moves then go by
// path, through the services' own mover, and report their own failure.
class PlatformHeldFolder : public IHeldFolder {
public:
    PlatformHeldFolder(IFileServices& files, std::string prefix, const PlatformFileServices::MoveObserver& observer)
        : m_files(files), m_prefix(std::move(prefix)), m_observer(observer)
    {
        if (m_prefix.empty() || m_prefix.back() != '/')
            return;
        // Moves that an earlier run left half done are finished first, so
        // that none of their names is in the way.
        m_recovery = ::RecoverMoves(m_prefix);
        auto folder = std::make_unique<OpenFolder>(m_prefix);
        if (folder->IsOpen())
            m_folder = std::move(folder);
    }

    const std::string& Prefix() const override { return m_prefix; }
    const RecoveryReport& Recovery() const override { return m_recovery; }

    std::optional<FolderIdentity> Identity() const override
    {
        if (!m_folder)
            return std::nullopt;
        return m_folder->Identity();
    }
    bool ReadIds(FileIdMap& ids) const override
    {
        if (!m_folder) {
            ids.clear();
            return false;
        }
        return ReadFileIds(*m_folder, ids);
    }
    bool ListingGivesIds() const override { return m_folder && ListingGivesFileIds(*m_folder); }
    bool FileIdIs(unsigned long long recorded, unsigned long long now) const override
    {
        return m_folder ? SameFileId(*m_folder, recorded, now) : recorded == now;
    }
    bool FileIs(const std::string& name, unsigned long long id, long long notBornAfterNs) const override
    {
        return m_folder && IsRecordedFileAt(*m_folder, name, id, notBornAfterNs);
    }

    MoveResult Move(const std::string& oldName, const std::string& newName) override
    {
        MoveResult moved = Opened(oldName) && Opened(newName)
                               ? MoveFileNoReplaceAt(*m_folder, oldName, newName)
                               : m_files.MoveFileNoReplace(m_prefix + oldName, m_prefix + newName);
        if (moved.Moved() && oldName != newName && m_observer)
            m_observer(m_prefix, oldName, newName);
        return moved;
    }
    bool Exists(const std::string& name, std::size_t patternLength) const override
    {
        // In the opened folder, the test looks where the moves act.
        return Opened(name) ? FileExistsAt(*m_folder, name, patternLength)
                            : FileExists(m_prefix + name, patternLength);
    }
    int FolderFailure(const std::string& name, const MoveResult& failed) const override
    {
        if (const int cause = VolumeErrorCause(failed.error))
            return cause;
        // A folder that takes no new names refuses every file alike.
        if (const int refused =
                m_folder ? FolderWritesRefused(*m_folder, failed.error) : FolderWritesRefused(m_prefix, failed.error))
            return refused;
        if (failed.error != ENOENT)
            return 0;
        // The file missing is the file's problem; the folder missing is not.
        const std::string path = m_prefix + name;
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
        if (m_folder && folder == m_prefix)
            return FolderRemoved(*m_folder) ? ENOENT : 0;
        return FolderMissing(folder) ? ENOENT : 0;
    }

private:
    // Whether name is a bare name that the opened folder acts on.
    bool Opened(const std::string& name) const { return m_folder && !name.empty() && name.find('/') == std::string::npos; }

    IFileServices& m_files;
    const std::string m_prefix;
    const PlatformFileServices::MoveObserver& m_observer;
    RecoveryReport m_recovery;
    std::unique_ptr<OpenFolder> m_folder;
};

} // namespace

MoveResult PlatformFileServices::MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    return ::MoveFileNoReplace(oldPath, newPath);
}

std::unique_ptr<IHeldFolder> PlatformFileServices::Hold(const std::string& folderPrefix)
{
    return std::make_unique<PlatformHeldFolder>(*this, folderPrefix, m_observer);
}
