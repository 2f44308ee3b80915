/*
 * Presents two widgets to the renaming commands as one panel: the folder comes from the folder
 * list, everything else goes to the file list. Nothing is cached, so answers follow the widgets as
 * they change.
 */
#include "RenamePanelAdapter.h"

#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"

// Only references are kept: both widgets must outlive the adapter.
RenamePanelAdapter::RenamePanelAdapter(TFileListBox& files, TDirectoryListBox& folders)
    : m_files(files), m_folders(folders)
{
}

int RenamePanelAdapter::Count() const
{
    return m_files.Count();
}

std::string RenamePanelAdapter::Item(int i) const
{
    return m_files.Item(i);
}

unsigned long long RenamePanelAdapter::ItemId(int i) const
{
    return m_files.ItemId(i);
}

int RenamePanelAdapter::ItemIndex() const
{
    return m_files.ItemIndex();
}

void RenamePanelAdapter::SetItemIndex(int i)
{
    m_files.SetItemIndex(i);
}

void RenamePanelAdapter::Reread()
{
    m_files.Reread();
}

std::string RenamePanelAdapter::Folder() const
{
    return m_folders.Folder();
}

void RenamePanelAdapter::TellRecovery(const RecoveryReport& recovery)
{
    m_files.TellRecovery(recovery);
}
