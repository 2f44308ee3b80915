#pragma once
#include "renaming/RenamePanel.h"

class TDirectoryListBox;
class TFileListBox;

// One page's file list and folder list, as the renaming commands see them.
class RenamePanelAdapter : public IRenamePanel {
public:
    RenamePanelAdapter(TFileListBox& files, TDirectoryListBox& folders);

    int Count() const override;
    std::string Item(int i) const override;
    unsigned long long ItemId(int i) const override;
    int ItemIndex() const override;
    void SetItemIndex(int i) override;
    void Reread() override;
    std::string Folder() const override;
    void TellRecovery(const RecoveryReport& recovery) override;

private:
    TFileListBox& m_files;
    TDirectoryListBox& m_folders;
};
