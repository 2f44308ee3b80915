#pragma once
#include "renaming/RenameContext.h"
#include "renaming/RenameWalk.h"

#include <functional>
#include <string>

class IHeldFolder;

// The second page's commands: every listed file, or the one at the list's
// current index, given the new extension (or none), never onto an existing file.
class ExtRenaming {
public:
    // extText gives the new-extension edit's text (UTF-8) when a command starts.
    ExtRenaming(const RenameContext& context, std::function<std::string()> extText);

    // An empty extension asks first; the list is re-read however it ends.
    void RenameList();
    // Removes without asking. Throws EListError when the current index names no row.
    void RenameFile();

private:
    enum class Conflict { Ask, Tell };
    RenameWalk::Step RenameOne(IHeldFolder& folder, const std::string& name, const std::string& ext,
                               Conflict conflict);

    RenameContext m_context;
    std::function<std::string()> m_extText;
};
