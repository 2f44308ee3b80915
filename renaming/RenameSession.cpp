/*
 * Starts the rename, undo and redo commands and turns what they leave behind into a CommandEnd for
 * the front end. A rename first has CheckHistory probe whether plans can be written, then runs on
 * a RenameContext built from the session's file services, walk state and history. Undo and redo
 * skip that probe and go by recorded plans, for one folder or for the parts of a group one after
 * another. A close asked for meanwhile waits in the walk state until the command has returned, and
 * leaves with its CommandEnd. The entry points that start a command turn back while another one
 * runs.
 */
#include "RenameSession.h"

#include "name_rules/NameRules.h"
#include "renaming/BegunRename.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/HoldFolder.h"
#include "renaming/IDialogs.h"
#include "renaming/IWalkStatus.h"
#include "renaming/RenameContext.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameTexts.h"
#include "renaming/UndoRenaming.h"
#include "renaming/WalkTally.h"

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
        // The notice captures the session, so it is withdrawn on each way out, an exception
        // included. An empty function is put in, not the notice that stood before, so these
        // objects must not be nested on one history.
        if (m_history)
            m_history->SetUnplannedNotice({});
    }
    // A copy going away would withdraw the notice while the original's command still runs.
    UnplannedNotice(const UnplannedNotice&) = delete;
    UnplannedNotice& operator=(const UnplannedNotice&) = delete;

private:
    // Not owned; null when the history is turned off, and then both ends do nothing.
    RenameHistory* m_history;
};

// The walk's status passed on, noting whether a walk was stopped.
class StopNoting : public IWalkStatus {
public:
    explicit StopNoting(IWalkStatus& status) : m_status(status) {}
    void WalkProgress(const WalkTally& tally) override { m_status.WalkProgress(tally); }
    void WalkFinished(const WalkTally& tally) override
    {
        // Once set it stays: several walks may report here in turn, and a later one that ran to
        // its end must not wipe out an earlier stop.
        m_stopped = m_stopped || tally.Stopped();
        m_status.WalkFinished(tally);
    }
    bool Stopped() const { return m_stopped; }

private:
    IWalkStatus& m_status;
    bool m_stopped = false;
};

// Joins several lambdas into one object whose call operator is chosen by argument type, so that
// std::visit picks the lambda for the alternative held. An alternative that none of them takes
// fails to compile.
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
    // Pruning concerns the session's own history even if SetHistory has put another in use. The
    // flag below is set without a message, so the first renaming command can still tell the user.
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
    const RenameContext context = Context(panel, &m_progress);
    if (wholeList) {
        BegunRename command(context, change, false);
        return Walk(command, shown);
    }
    {
        // The inner block ends the notice's life before the hints are read.
        const UnplannedNotice notice(m_history, [this] { HistoryOff(); });
        std::visit(Overloaded{
                       [&](const CaseChange& mode) { CaseRenaming(context, mode).RenameFile(); },
                       [&](const ExtensionChange& extension) { ExtRenaming(context, extension).RenameFile(); },
                   },
                   change);
    }
    // Read after the rename, so that the hints see a history written off on the way. They are
    // about the folder of shown, which may differ from the panel renamed in.
    CommandEnd end = m_oneCommandOverFolders ? CommandEnd{} : Hints(shown);
    end.close = m_walkState.TakeCloseRequest();
    return end;
}

std::unique_ptr<BegunRename> RenameSession::BeginRename(IRenamePanel& panel, const NameChange& change)
{
    if (m_walkState.Running())
        return nullptr;
    CheckHistory();
    return std::make_unique<BegunRename>(Context(panel, &m_progress), change, true);
}

CommandEnd RenameSession::Rename(BegunRename& begun)
{
    if (m_walkState.Running())
        return {};
    return Walk(begun, begun.Panel());
}

CommandEnd RenameSession::Walk(BegunRename& command, IRenamePanel& shown)
{
    {
        const UnplannedNotice notice(m_history, [this] { HistoryOff(); });
        command.Walk();
    }
    CommandEnd end = m_oneCommandOverFolders ? CommandEnd{} : Hints(shown);
    end.close = m_walkState.TakeCloseRequest();
    return end;
}

RenameContext RenameSession::Context(IRenamePanel& panel, IWalkStatus* status)
{
    // The group goes as a pointer to the session's own member, null for a command that belongs to
    // no group.
    return {panel,     *m_dialogs, m_fileServices, m_walkState, status,
            m_history, m_group ? &*m_group : nullptr, m_takenNamesSkipped, m_ownNameDone};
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
    // False means there was nothing to take back: the state then replaces the walk's outcome, and
    // hints stay unset so the line keeps those it has.
    if (undo ? command.Undo() : command.Redo()) {
        if (!m_oneCommandOverFolders)
            end = Hints(shown);
    } else {
        end.state = NothingToTakeBackText(undo ? WalkKind::Undo : WalkKind::Redo);
    }
    end.close = m_walkState.TakeCloseRequest();
    return end;
}

std::optional<PlanGroup> RenameSession::NewGroup(IRenamePanel& top)
{
    const std::string prefix = FolderPrefix(top.Folder());
    // The held folder is a temporary that lives to the end of this statement, so the identity is
    // read while it is held and the hold is then let go.
    const std::optional<FolderIdentity> identity = HoldFolder(m_fileServices, top, prefix)->Identity();
    if (!identity)
        return std::nullopt;
    return RenameHistory::NewGroup(prefix, *identity);
}

CommandEnd RenameSession::UndoFromTop(IRenamePanel& top, const PanelFactory& panelFor)
{
    return TakeBackFromTop(top, panelFor, RenameHistory::Direction::Undo);
}

CommandEnd RenameSession::RedoFromTop(IRenamePanel& top, const PanelFactory& panelFor)
{
    return TakeBackFromTop(top, panelFor, RenameHistory::Direction::Redo);
}

CommandEnd RenameSession::TakeBackFromTop(IRenamePanel& top, const PanelFactory& panelFor,
                                          RenameHistory::Direction direction)
{
    if (!m_history || m_walkState.Running())
        return {};
    const std::optional<FolderIdentity> identity =
        HoldFolder(m_fileServices, top, FolderPrefix(top.Folder()))->Identity();
    // A folder without an identity has no group to look for, so it goes the same way as one with
    // no group step: TakeBack on its own newest command.
    const std::optional<RenameHistory::GroupStep> step =
        identity ? m_history->NextGroup(direction, *identity) : std::nullopt;
    if (!step)
        return TakeBack(top, top, direction);
    const bool undo = direction == RenameHistory::Direction::Undo;
    StopNoting status(m_progress);
    bool any = false, close = false;
    for (const RenameHistory::GroupPart& part : step->parts) {
        // Each part in the folder at its path now, if that is the folder
        // recorded: the undo there checks it, as any undo does.
        std::unique_ptr<IRenamePanel> own;
        IRenamePanel* panel = &top;
        // Folders are matched by identity and not by path, so top's own part uses the panel
        // already there.
        if (!SameFolder(part.identity, *identity)) {
            // Without a panel the part is passed over, and the remaining parts still get their
            // turn.
            own = panelFor ? panelFor(part.folder) : nullptr;
            if (!own)
                continue;
            panel = own.get();
        }
        UndoRenaming command({*panel, *m_dialogs, m_fileServices, m_walkState, &status, m_history});
        command.KeepToGroup(step->group.id);
        // The call stands to the left of the or on purpose: with any first, the parts after the
        // first success would be skipped by short-circuiting. The close request below is taken in
        // each round for the same reason.
        any = (undo ? command.Undo() : command.Redo()) || any;
        close = m_walkState.TakeCloseRequest() || close;
        if (close || status.Stopped())
            break;
    }
    CommandEnd end;
    if (any)
        end = Hints(top);
    else
        end.state = NothingToTakeBackText(undo ? WalkKind::Undo : WalkKind::Redo);
    end.close = close;
    return end;
}

std::vector<PastCommand> RenameSession::Commands(IRenamePanel& folder)
{
    if (!m_history)
        return {};
    const std::optional<FolderIdentity> identity =
        HoldFolder(m_fileServices, folder, FolderPrefix(folder.Folder()))->Identity();
    std::vector<PastCommand> commands;
    if (identity)
        commands = m_history->Commands(*identity, true);
    // Asked after the read that may raise warnings. However many there are, one message is shown.
    if (!m_history->TakeWarnings().empty())
        m_dialogs->ShowMessage(HistoryDamagedText());
    return commands;
}

CommandEnd RenameSession::Hints(IRenamePanel& shown)
{
    CommandEnd end;
    if (!m_history || m_walkState.Running())
        return end;
    // A history that cannot be written outranks the offers, and the folder is not opened for it.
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
    // Set even when the list is empty, which clears old hints; leaving it unset would keep them on
    // the line.
    end.hints = hints;
    return end;
}

bool RenameSession::CanUndo(IRenamePanel& panel)
{
    if (m_walkState.Running() || !m_history)
        return false;
    // No status is passed, as the question makes no walk to report on.
    return UndoRenaming({panel, *m_dialogs, m_fileServices, m_walkState, nullptr, m_history}).CanUndo();
}

// In the mode of one command over many folders the exchange lets the first call through and turns
// back the later ones. Otherwise each command probes afresh, so a history that has become writable
// again drops the hint.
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
    // The flag is set before the dialog opens, so events let through by the dialog cannot bring up
    // a second one. It is not cleared here, so the message comes once in a session.
    if (!std::exchange(m_historyOffTold, true))
        m_dialogs->ShowMessage(HistoryOffText(RenameHistory::Folder()));
}
