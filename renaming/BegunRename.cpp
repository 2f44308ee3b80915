/*
 * Makes either a CaseRenaming or an ExtRenaming, as the change's type asks, and passes the walk on
 * to the one made.
 */
#include "BegunRename.h"

#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"

#include <variant>

BegunRename::BegunRename(const RenameContext& context, const NameChange& change, bool begin)
    : m_panel(context.panel)
{
    if (const CaseChange* mode = std::get_if<CaseChange>(&change)) {
        m_case = std::make_unique<CaseRenaming>(context, *mode);
        if (begin)
            m_case->BeginList();
    } else {
        m_extension = std::make_unique<ExtRenaming>(context, std::get<ExtensionChange>(change));
        if (begin)
            m_extension->BeginList();
    }
}

// Defined here, where both renaming types are complete, as the unique_ptr members need.
BegunRename::~BegunRename() = default;

void BegunRename::Walk()
{
    if (m_case)
        m_case->RenameList();
    else
        m_extension->RenameList();
}
