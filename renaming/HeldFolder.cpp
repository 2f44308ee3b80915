#include "HeldFolder.h"

#include "renaming/IFileServices.h"
#include "renaming/RenamePanel.h"

HeldFolder::HeldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix) : m_files(files)
{
    if (const RecoveryReport recovery = m_files.HoldFolder(folderPrefix); !recovery.empty())
        panel.TellRecovery(recovery);
}

HeldFolder::~HeldFolder()
{
    m_files.ReleaseFolder();
}
