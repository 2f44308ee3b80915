#include "HoldFolder.h"

#include "renaming/RenamePanel.h"

std::unique_ptr<IHeldFolder> HoldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix)
{
    std::unique_ptr<IHeldFolder> held = files.Hold(folderPrefix);
    if (const RecoveryReport& recovery = held->Recovery(); !recovery.empty())
        panel.TellRecovery(recovery);
    return held;
}
