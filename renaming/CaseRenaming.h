#pragma once
#include "name_rules/NameRules.h"
#include "renaming/RenameContext.h"
#include "renaming/RenameWalk.h"

#include <functional>
#include <memory>
#include <string>

class IHeldFolder;
class PlanRecorder;

// The first page's commands: every listed name, or the one at the list's
// current index, rewritten in the chosen case in the same folder.
class CaseRenaming {
public:
    // caseMode is asked at each file, so a change made meanwhile applies to
    // the files after it.
    CaseRenaming(const RenameContext& context, std::function<NameCase()> caseMode);
    ~CaseRenaming();
    CaseRenaming(const CaseRenaming&) = delete;
    CaseRenaming& operator=(const CaseRenaming&) = delete;

    // The first half of RenameList, for a command over several folders (see
    // RenameWalk::Begin); RenameList then walks the list as taken here.
    void BeginList();
    void RenameList();
    // Throws EListError when the current index names no row; then nothing is renamed or re-read.
    void RenameFile();

private:
    // Does not go on when the folder itself failed.
    RenameWalk::Step RenameOne(IHeldFolder& folder, const std::string& name);
    // The list's walk and its plan, as yet unwalked.
    void MakeWalk();
    // The name the file gets in the case chosen now; "" when it keeps its name.
    std::string Target(const std::string& name) const;

    RenameContext m_context;
    std::function<NameCase()> m_caseMode;
    // The list's walk and plan, from BeginList to the end of RenameList.
    std::unique_ptr<PlanRecorder> m_recorder;
    std::unique_ptr<RenameWalk> m_walk;
};
