#include "RenameCommands.h"

#include "gui/ReportErrors.h"
#include "main_window/FilePanel.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/RenamePanelAdapter.h"

#include <utility>

namespace {

// Both file lists keep the rows a renaming command works on until it returns;
// changes on disk made meanwhile show then. The list the command renames in
// is re-read by the command itself, and is not watched until then; the other
// list on the same folder is not watched either, and refills once afterwards.
class HeldRefills {
public:
    HeldRefills(TFileListBox* renamed, TFileListBox* other) : m_renamed(renamed), m_other(other)
    {
        m_renamed->SetRefillsHeld(true, true);
        // The other page on the same folder would only note the same renames.
        m_other->SetRefillsHeld(true, m_other->Directory() == m_renamed->Directory());
    }
    ~HeldRefills()
    {
        m_renamed->SetRefillsHeld(false);
        m_other->SetRefillsHeld(false);
    }
    HeldRefills(const HeldRefills&) = delete;
    HeldRefills& operator=(const HeldRefills&) = delete;

private:
    TFileListBox* m_renamed;
    TFileListBox* m_other;
};

RenamePanelAdapter AdapterOf(const FilePanel& panel)
{
    return RenamePanelAdapter(*panel.Files(), *panel.Folders());
}

} // namespace

RenameCommands::RenameCommands(FilePanel& first, FilePanel& second, std::function<FilePanel&()> shown,
                               IWalkStatus& progress)
    : m_first(first), m_second(second), m_shown(std::move(shown)), m_session(m_platformDialogs, progress)
{
    m_session.SetInput(&m_walkInput);
}

void RenameCommands::SetDialogs(IDialogs* dialogs)
{
    m_session.SetDialogs(dialogs ? *dialogs : m_platformDialogs);
}

template <typename Command>
CommandEnd RenameCommands::Run(FilePanel& panel, Command command)
{
    CommandEnd end;
    if (m_session.Running())
        return end;
    ReportErrors([&] {
        const HeldRefills held(panel.Files(), Other(panel).Files());
        RenamePanelAdapter adapter = AdapterOf(panel);
        RenamePanelAdapter shown = AdapterOf(m_shown());
        end = command(adapter, shown);
    });
    return end;
}

CommandEnd RenameCommands::RenameList(FilePanel& panel, const NameChange& change)
{
    return Run(panel, [&](IRenamePanel& adapter, IRenamePanel& shown) {
        return m_session.Rename(adapter, shown, change, true);
    });
}

CommandEnd RenameCommands::RenameFile(FilePanel& panel, const NameChange& change)
{
    return Run(panel, [&](IRenamePanel& adapter, IRenamePanel& shown) {
        return m_session.Rename(adapter, shown, change, false);
    });
}

CommandEnd RenameCommands::Undo(FilePanel& panel)
{
    if (!m_session.HasHistory())
        return {};
    return Run(panel, [&](IRenamePanel& adapter, IRenamePanel& shown) { return m_session.Undo(adapter, shown); });
}

CommandEnd RenameCommands::Redo(FilePanel& panel)
{
    if (!m_session.HasHistory())
        return {};
    return Run(panel, [&](IRenamePanel& adapter, IRenamePanel& shown) { return m_session.Redo(adapter, shown); });
}

CommandEnd RenameCommands::TakeBackHints()
{
    CommandEnd end;
    ReportErrors([&] {
        RenamePanelAdapter shown = AdapterOf(m_shown());
        end = m_session.Hints(shown);
    });
    return end;
}

bool RenameCommands::CanUndo(const FilePanel& panel)
{
    RenamePanelAdapter adapter = AdapterOf(panel);
    return m_session.CanUndo(adapter);
}
