#pragma once
#include "renaming/RenameContext.h"
#include "renaming/RenameWalk.h"

#include <functional>
#include <memory>
#include <string>

class IHeldFolder;
class PlanRecorder;

// The second page's commands: every listed file, or the one at the list's
// current index, given the new extension (or none), never onto an existing file.
class ExtRenaming {
public:
    // extText gives the new-extension edit's text (UTF-8) when a command starts.
    ExtRenaming(const RenameContext& context, std::function<std::string()> extText);
    ~ExtRenaming();
    ExtRenaming(const ExtRenaming&) = delete;
    ExtRenaming& operator=(const ExtRenaming&) = delete;

    // The first half of RenameList, for a command over several folders (see
    // RenameWalk::Begin), with its question; RenameList then walks the list
    // as taken here.
    void BeginList();
    // An empty extension asks first; the list is re-read however it ends.
    void RenameList();
    // Removes without asking. Throws EListError when the current index names no row.
    void RenameFile();

private:
    enum class Conflict { Ask, Tell };
    RenameWalk::Step RenameOne(IHeldFolder& folder, const std::string& name, const std::string& ext,
                               Conflict conflict);

    // The list's walk and its plan, as yet unwalked; false when the user
    // would rather keep the extensions than remove them.
    bool MakeWalk();

    RenameContext m_context;
    std::function<std::string()> m_extText;
    // From BeginList to the end of RenameList: the extension, the walk and
    // its plan, or the answer not to remove them.
    std::string m_ext;
    std::unique_ptr<PlanRecorder> m_recorder;
    std::unique_ptr<RenameWalk> m_walk;
    bool m_cancelled = false;
};
