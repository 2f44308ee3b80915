#pragma once
#include "renaming/IFileServices.h"

#include <memory>
#include <string>

class IRenamePanel;

// Takes hold of a folder for a command (see IFileServices::Hold). What the
// recovery found as it was taken is told through the panel.
std::unique_ptr<IHeldFolder> HoldFolder(IFileServices& files, IRenamePanel& panel, const std::string& folderPrefix);
