#pragma once
#include "FileIds.h"

#include <functional>
#include <string>
#include <vector>

class IFileServices;
class RenameHistory;

// The plan of one renaming command, written to the history in one piece
// before its first move, so that the command can be taken back. Each file
// is planned with the name its command will give it, and a file that gets
// another name after all (the case was changed meanwhile) is written down
// before it moves.
class CommandJournal {
public:
    // The name a file is going to get; "" or the name itself when it stays.
    using Target = std::function<std::string(const std::string& name)>;

    // Without a history nothing is written.
    CommandJournal(RenameHistory* history, std::string command, Target target);

    // In the folder the file services hold: the folder's identity and the
    // files' ids come from one reading of it.
    void Plan(IFileServices& files, const std::string& folderPrefix, const std::vector<std::string>& names);
    // Before names[i] of Plan moves.
    void BeforeMove(std::size_t i, const std::string& name);

private:
    RenameHistory* history_;
    std::string command_;
    Target target_;
    std::string planName_;
    std::string folder_;
    FolderIdentity identity_;
    FileIdMap ids_;
    std::vector<std::string> planned_; // per name; "" when it was not planned to move
};
