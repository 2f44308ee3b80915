#pragma once
#include "platform/FileServices.h"
#include "renaming/IHeldFolder.h"

#include <memory>
#include <string>

// The file services the renaming commands call, so tests can stand in for them.
class IFileServices {
public:
    virtual ~IFileServices() = default;
    // One move of the entry by paths, never onto an existing one, for a
    // folder that is not held open.
    virtual MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) = 0;
    // Takes hold of the folder (its path with its final "/"). Moves of ours
    // left half done in it are finished first (see IHeldFolder::Recovery).
    // Each hold opens the folder anew: code working inside one is handed it.
    // The services outlive the folders they hold.
    virtual std::unique_ptr<IHeldFolder> Hold(const std::string& folderPrefix) = 0;
};
