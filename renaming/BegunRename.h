#pragma once
#include "renaming/NameChange.h"
#include "renaming/RenameContext.h"

#include <memory>

class CaseRenaming;
class ExtRenaming;

// A command over one folder's whole list, from the page that makes the name
// change given, begun ahead of its walk: for a command over several folders,
// which takes the next folder's list, holds it and has its plan written while
// it walks this one (RenameWalk::Begin). Made and walked by RenameSession.
class BegunRename {
public:
    // Begun: with begin false, the whole command is left to Walk.
    BegunRename(const RenameContext& context, const NameChange& change, bool begin);
    ~BegunRename();
    BegunRename(const BegunRename&) = delete;
    BegunRename& operator=(const BegunRename&) = delete;

    IRenamePanel& Panel() const { return m_panel; }
    // The rest of the command: the list walked.
    void Walk();

private:
    IRenamePanel& m_panel;
    std::unique_ptr<CaseRenaming> m_case;
    std::unique_ptr<ExtRenaming> m_extension;
};
