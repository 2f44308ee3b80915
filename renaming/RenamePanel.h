#pragma once
#include "platform/FileServices.h"

#include <string>
#include <vector>

// What a renaming command needs of its page's panel: the file list's rows
// (exact name bytes), its highlighted row and re-read, the folder it lists,
// and the list's telling of what a recovery found.
class IRenamePanel {
public:
    virtual ~IRenamePanel() = default;
    virtual int Count() const = 0;
    // Exact bytes of row i; throws EListError for a row that does not exist.
    virtual std::string Item(int i) const = 0;
    // Row i's inode number (file index) as the listing read it; 0 where the
    // listing gives none.
    virtual unsigned long long ItemId(int i) const
    {
        (void)i;
        return 0;
    }
    virtual int ItemIndex() const = 0;
    // Highlights row i and scrolls it into view; a row that does not exist highlights nothing.
    virtual void SetItemIndex(int i) = 0;
    virtual void Reread() = 0;
    virtual std::string Folder() const = 0;
    // Tells the user of what the command's recovery found when it took hold
    // of the folder (move journals damaged, moves unfinished), as a reading
    // of it would.
    virtual void TellRecovery(const RecoveryReport& recovery) = 0;
};
