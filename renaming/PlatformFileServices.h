#pragma once
#include "platform/OpenFolder.h"
#include "renaming/IFileServices.h"

#include <memory>

// The platform's own rename and existence test.
class PlatformFileServices : public IFileServices {
public:
    PlatformFileServices() = default;
    ~PlatformFileServices() override;
    PlatformFileServices(const PlatformFileServices&) = delete;
    PlatformFileServices& operator=(const PlatformFileServices&) = delete;

    MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) override;
    bool FileExists(const std::string& path, std::size_t patternLength) override;
    RecoveryReport HoldFolder(const std::string& folderPrefix) override;
    void ReleaseFolder() override;
    int FolderFailure(const std::string& oldPath, const MoveResult& failed) const override;
    bool HeldFolderListsIds() const override;
    bool DescribeHeldFolder(FolderIdentity& identity, FileIdMap* ids) override;
    bool HeldFileIdIs(unsigned long long recorded, unsigned long long now) const override;
    bool HeldFileIs(const std::string& name, unsigned long long id, long long notBornAfterNs) override;

private:
    // The bare name when path lies directly in the held folder, else "".
    std::string HeldName(const std::string& path) const;

    std::unique_ptr<OpenFolder> m_held;
    std::string m_heldPrefix;
    int m_holds = 0;
};
