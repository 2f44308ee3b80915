#pragma once
#include "renaming/IFileServices.h"

#include <memory>
#include <string>
#include <utility>

// A held folder that answers as the one it wraps: a fake file service derives
// from it to change what it is about (a move) and keeps the real rest.
class ForwardingHeldFolder : public IHeldFolder {
public:
    explicit ForwardingHeldFolder(std::unique_ptr<IHeldFolder> held) : m_held(std::move(held)) {}

    const std::string& Prefix() const override { return m_held->Prefix(); }
    const RecoveryReport& Recovery() const override { return m_held->Recovery(); }
    std::optional<FolderIdentity> Identity() const override { return m_held->Identity(); }
    bool ReadIds(FileIdMap& ids) const override { return m_held->ReadIds(ids); }
    bool ListingGivesIds() const override { return m_held->ListingGivesIds(); }
    bool FileIdIs(unsigned long long recorded, unsigned long long now) const override
    {
        return m_held->FileIdIs(recorded, now);
    }
    bool FileIs(const std::string& name, unsigned long long id, long long notBornAfterNs) const override
    {
        return m_held->FileIs(name, id, notBornAfterNs);
    }
    MoveResult Move(const std::string& oldName, const std::string& newName) override
    {
        return m_held->Move(oldName, newName);
    }
    bool Exists(const std::string& name, std::size_t patternLength) const override
    {
        return m_held->Exists(name, patternLength);
    }
    int FolderFailure(const std::string& name, const MoveResult& failed) const override
    {
        return m_held->FolderFailure(name, failed);
    }

private:
    std::unique_ptr<IHeldFolder> m_held;
};
