#pragma once
#include "renaming/IFileServices.h"

#include <memory>
#include <string>

// The platform's own moves and tests, in a folder held open (see OpenFolder)
// or by path.
class PlatformFileServices : public IFileServices {
public:
    MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) override;
    std::unique_ptr<IHeldFolder> Hold(const std::string& folderPrefix) override;
};
