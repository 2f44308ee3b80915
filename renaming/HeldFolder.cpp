#include "HeldFolder.h"

#include "renaming/IFileServices.h"
#include "renaming/RenamePanel.h"

HeldFolder::HeldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix) : files_(files)
{
    if (const RecoveryReport recovery = files_.HoldFolder(folderPrefix); !recovery.empty())
        panel.TellRecovery(recovery);
}

HeldFolder::~HeldFolder()
{
    files_.ReleaseFolder();
}
