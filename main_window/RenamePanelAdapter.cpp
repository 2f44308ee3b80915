#include "RenamePanelAdapter.h"

#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"

RenamePanelAdapter::RenamePanelAdapter(TFileListBox& files, TDirectoryListBox& folders)
    : files_(files), folders_(folders)
{
}

int RenamePanelAdapter::Count() const
{
    return files_.Count();
}

std::string RenamePanelAdapter::Item(int i) const
{
    return files_.Item(i);
}

unsigned long long RenamePanelAdapter::ItemId(int i) const
{
    return files_.ItemId(i);
}

int RenamePanelAdapter::ItemIndex() const
{
    return files_.ItemIndex();
}

void RenamePanelAdapter::SetItemIndex(int i)
{
    files_.SetItemIndex(i);
}

void RenamePanelAdapter::Reread()
{
    files_.Reread();
}

std::string RenamePanelAdapter::Folder() const
{
    return folders_.Folder();
}

void RenamePanelAdapter::TellRecovery(const RecoveryReport& recovery)
{
    files_.TellRecovery(recovery);
}
