#pragma once
#include "renaming/RenamePanel.h"

#include <string>
#include <vector>

// A panel over a real folder: ordinary, not hidden files matching the mask,
// sorted without regard to case, doubles kept; it lists only on Reread or a
// change of folder or mask, like the window's file list.
class FakePanel : public IRenamePanel {
public:
    FakePanel(const std::string& folder, const std::string& mask = "*.*");

    int Count() const override;
    std::string Item(int i) const override;
    int ItemIndex() const override;
    void SetItemIndex(int i) override;
    void Reread() override;
    std::string Folder() const override;
    void TellRecovery(const RecoveryReport& recovery) override;

    void SetFolder(const std::string& folder);
    void SetMask(const std::string& mask);

    std::vector<std::string> rows;
    std::vector<int> highlights;   // every SetItemIndex
    int rereads = 0;
    std::vector<std::string> damagedJournals;   // every one told
    std::vector<UnfinishedMove> unfinished;     // every one told
    std::vector<MoveLandedAside> landedAside;   // every one told

private:
    void Fill();

    std::string m_folder;
    std::string m_mask;
    int m_itemIndex = -1;
};
