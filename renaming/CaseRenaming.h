#pragma once
#include "name_rules/NameRules.h"
#include "renaming/RenameContext.h"
#include "renaming/RenameWalk.h"

#include <functional>
#include <string>

class IHeldFolder;

// The first page's commands: every listed name, or the one at the list's
// current index, rewritten in the chosen case in the same folder.
class CaseRenaming {
public:
    // caseMode is asked at each file, so a change made meanwhile applies to
    // the files after it.
    CaseRenaming(const RenameContext& context, std::function<NameCase()> caseMode);

    void RenameList();
    // Throws EListError when the current index names no row; then nothing is renamed or re-read.
    void RenameFile();

private:
    // Does not go on when the folder itself failed.
    RenameWalk::Step RenameOne(IHeldFolder& folder, const std::string& name);
    // The name the file gets in the case chosen now; "" when it keeps its name.
    std::string Target(const std::string& name) const;

    RenameContext m_context;
    std::function<NameCase()> m_caseMode;
};
