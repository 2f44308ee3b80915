/*
 * Pairs HoldFolder with ReleaseFolder, so that the hold also ends when an exception leaves the
 * block owning the object.
 */
#include "HeldFolder.h"

#include "renaming/IFileServices.h"
#include "renaming/RenamePanel.h"

HeldFolder::HeldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix) : files_(files)
{
    if (const std::vector<std::string> damaged = files_.HoldFolder(folderPrefix); !damaged.empty())
        panel.TellDamagedJournals(damaged);
}

HeldFolder::~HeldFolder()
{
    files_.ReleaseFolder();
}
