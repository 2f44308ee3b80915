#include "RenameSession.h"

#include "name_rules/NameRules.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/HoldFolder.h"
#include "renaming/IDialogs.h"
#include "renaming/RenameContext.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/UndoRenaming.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace {

// While a command that plans its renames runs, a plan that cannot be
// written after all is told through notice, before the command's first move.
class UnplannedNotice {
public:
    UnplannedNotice(RenameHistory* history, std::function<void()> notice) : m_history(history)
    {
        if (m_history)
            m_history->SetUnplannedNotice(std::move(notice));
    }
    ~UnplannedNotice()
    {
        if (m_history)
            m_history->SetUnplannedNotice({});
    }
    UnplannedNotice(const UnplannedNotice&) = delete;
    UnplannedNotice& operator=(const UnplannedNotice&) = delete;

private:
    RenameHistory* m_history;
};

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

RenameSession::RenameSession(IDialogs& dialogs, IWalkStatus& progress) : m_dialogs(&dialogs), m_progress(progress)
{
}

void RenameSession::Start()
{
    m_ownHistory.Prune(QDateTime::currentSecsSinceEpoch());
    m_historyOff = m_history && !m_history->Usable();
}

// The front end must outlive a running renaming command: it ends after the
// current file and the front end closes then.
bool RenameSession::MayClose()
{
    if (!m_walkState.Running())
        return true;
    m_walkState.RequestClose();
    return false;
}

// A walk over the list shows its progress; the single file only how it ended.
CommandEnd RenameSession::Rename(IRenamePanel& panel, IRenamePanel& shown, const NameChange& change, bool wholeList)
{
    // The commands take no second start while one runs: its dialogs and the
    // repaints between files let events through.
    if (m_walkState.Running())
        return {};
    CheckHistory();
    const UnplannedNotice notice(m_history, [this] { HistoryOff(); });
    const RenameContext context{panel, *m_dialogs, m_fileServices, m_walkState, &m_progress, m_history};
    const auto rename = [wholeList](auto command) { wholeList ? command.RenameList() : command.RenameFile(); };
    std::visit(Overloaded{
                   [&](const CaseChange& mode) { rename(CaseRenaming(context, mode)); },
                   [&](const ExtensionChange& extension) { rename(ExtRenaming(context, extension)); },
               },
               change);
    CommandEnd end = m_oneCommandOverFolders ? CommandEnd{} : Hints(shown);
    end.close = m_walkState.TakeCloseRequest();
    return end;
}

CommandEnd RenameSession::Undo(IRenamePanel& panel, IRenamePanel& shown)
{
    return TakeBack(panel, shown, RenameHistory::Direction::Undo);
}

CommandEnd RenameSession::Redo(IRenamePanel& panel, IRenamePanel& shown)
{
    return TakeBack(panel, shown, RenameHistory::Direction::Redo);
}

// Undo and redo go by plans made before, and do not tell of a history that
// cannot be written now.
CommandEnd RenameSession::TakeBack(IRenamePanel& panel, IRenamePanel& shown, RenameHistory::Direction direction)
{
    if (!m_history || m_walkState.Running())
        return {};
    UndoRenaming command({panel, *m_dialogs, m_fileServices, m_walkState, &m_progress, m_history});
    const bool undo = direction == RenameHistory::Direction::Undo;
    CommandEnd end;
    if (undo ? command.Undo() : command.Redo()) {
        if (!m_oneCommandOverFolders)
            end = Hints(shown);
    } else {
        end.state = NothingToTakeBackText(undo ? WalkKind::Undo : WalkKind::Redo);
    }
    end.close = m_walkState.TakeCloseRequest();
    return end;
}

CommandEnd RenameSession::Hints(IRenamePanel& shown)
{
    CommandEnd end;
    if (!m_history || m_walkState.Running())
        return end;
    if (m_historyOff) {
        end.hints = QStringList{HistoryOffHintText()};
        return end;
    }
    // The folder is held once for both questions.
    UndoRenaming offer({shown, *m_dialogs, m_fileServices, m_walkState, nullptr, m_history});
    const std::unique_ptr<IHeldFolder> held = HoldFolder(m_fileServices, shown, FolderPrefix(shown.Folder()));
    QStringList hints;
    if (offer.CanUndo(*held))
        hints << UndoHintText();
    if (offer.CanRedo(*held))
        hints << RedoHintText();
    end.hints = hints;
    return end;
}

bool RenameSession::CanUndo(IRenamePanel& panel)
{
    if (m_walkState.Running() || !m_history)
        return false;
    return UndoRenaming({panel, *m_dialogs, m_fileServices, m_walkState, nullptr, m_history}).CanUndo();
}

void RenameSession::CheckHistory()
{
    // Probed before the first folder of the command; one written off on the
    // way stays so (HistoryOff through the plan's notice).
    if (m_oneCommandOverFolders && std::exchange(m_historyProbed, true))
        return;
    m_historyOff = false;
    if (m_history && !m_history->Usable())
        HistoryOff();
}

void RenameSession::HistoryOff()
{
    m_historyOff = true;
    if (!std::exchange(m_historyOffTold, true))
        m_dialogs->ShowMessage(HistoryOffText(RenameHistory::Folder()));
}
