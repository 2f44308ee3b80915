#pragma once
#include "renaming/IFileServices.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

// The platform's own moves and tests, in a folder held open (see OpenFolder)
// or by path.
class PlatformFileServices : public IFileServices {
public:
    // Told of each move a held folder made, after it was made: the folder's
    // prefix, the old name and the new.
    using MoveObserver = std::function<void(const std::string&, const std::string&, const std::string&)>;
    void SetMoveObserver(MoveObserver observer) { m_observer = std::move(observer); }

    MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath) override;
    std::unique_ptr<IHeldFolder> Hold(const std::string& folderPrefix) override;

private:
    MoveObserver m_observer;
};
