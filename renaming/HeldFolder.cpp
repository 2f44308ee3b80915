#include "HeldFolder.h"

#include "IFileServices.h"

HeldFolder::HeldFolder(IFileServices& files, const std::string& folderPrefix) : files_(files)
{
    files_.HoldFolder(folderPrefix);
}

HeldFolder::~HeldFolder()
{
    files_.ReleaseFolder();
}
