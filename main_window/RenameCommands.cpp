#include "RenameCommands.h"

#include "main_window/FilePanel.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/RenamePanelAdapter.h"
#include "platform/dialogs/ReportErrors.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/HeldFolder.h"
#include "renaming/RenameTexts.h"
#include "renaming/UndoRenaming.h"

#include <QDateTime>

namespace {

// Both file lists keep the rows a renaming command works on until it returns;
// changes on disk made meanwhile show then. The list the command renames in
// is re-read by the command itself, and is not watched until then; the other
// list on the same folder is not watched either, and refills once afterwards.
class HeldRefills {
public:
    HeldRefills(TFileListBox* renamed, TFileListBox* other) : renamed_(renamed), other_(other)
    {
        renamed_->SetRefillsHeld(true, true);
        // The other page on the same folder would only note the same renames.
        other_->SetRefillsHeld(true, other_->Directory() == renamed_->Directory());
    }
    ~HeldRefills()
    {
        renamed_->SetRefillsHeld(false);
        other_->SetRefillsHeld(false);
    }
    HeldRefills(const HeldRefills&) = delete;
    HeldRefills& operator=(const HeldRefills&) = delete;

private:
    TFileListBox* renamed_;
    TFileListBox* other_;
};

// While a command that plans its renames runs, a plan that cannot be
// written after all is told through notice, before the command's first move.
class UnplannedNotice {
public:
    UnplannedNotice(RenameHistory* history, std::function<void()> notice) : history_(history)
    {
        if (history_)
            history_->SetUnplannedNotice(std::move(notice));
    }
    ~UnplannedNotice()
    {
        if (history_)
            history_->SetUnplannedNotice({});
    }
    UnplannedNotice(const UnplannedNotice&) = delete;
    UnplannedNotice& operator=(const UnplannedNotice&) = delete;

private:
    RenameHistory* history_;
};

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

RenameCommands::RenameCommands(FilePanel& first, FilePanel& second, std::function<FilePanel&()> shown,
                               IWalkStatus& progress)
    : first_(first), second_(second), shown_(std::move(shown)), progress_(progress)
{
}

void RenameCommands::SetDialogs(IDialogs* dialogs)
{
    dialogs_ = dialogs ? dialogs : &platformDialogs_;
}

void RenameCommands::Start()
{
    ownHistory_.Prune(QDateTime::currentSecsSinceEpoch());
    historyOff_ = history_ && !history_->Usable();
}

// The controls must outlive a running renaming command: it ends after the
// current file and the window closes then.
bool RenameCommands::MayClose()
{
    if (!walkState_.Running())
        return true;
    walkState_.RequestClose();
    return false;
}

// The commands take no second start while one runs: its dialogs and the
// repaints between files let events through.
template <typename Command>
CommandEnd RenameCommands::Run(FilePanel& panel, bool plans, Command command)
{
    CommandEnd end;
    if (walkState_.Running())
        return end;
    ReportErrors([&] {
        if (plans)
            CheckHistory();
        const UnplannedNotice notice(plans ? history_ : nullptr, [this] { HistoryOff(); });
        const HeldRefills held(panel.Files(), Other(panel).Files());
        RenamePanelAdapter adapter(*panel.Files(), *panel.Folders());
        end = command(adapter);
        end.close = walkState_.TakeCloseRequest();
    });
    return end;
}

CommandEnd RenameCommands::RenameList(FilePanel& panel, const NameChange& change)
{
    return Rename(panel, change, true);
}

CommandEnd RenameCommands::RenameFile(FilePanel& panel, const NameChange& change)
{
    return Rename(panel, change, false);
}

// A walk over the list shows its progress; the single file does not.
CommandEnd RenameCommands::Rename(FilePanel& panel, const NameChange& change, bool wholeList)
{
    IWalkStatus* status = wholeList ? &progress_ : nullptr;
    return Run(panel, true, [&](IRenamePanel& adapter) {
        const auto rename = [wholeList](auto command) { wholeList ? command.RenameList() : command.RenameFile(); };
        std::visit(Overloaded{
                       [&](const CaseChange& mode) {
                           rename(CaseRenaming({adapter, *dialogs_, fileServices_, walkState_, status, history_}, mode));
                       },
                       [&](const ExtensionChange& extension) {
                           rename(ExtRenaming({adapter, *dialogs_, fileServices_, walkState_, status, history_}, extension));
                       },
                   },
                   change);
        return Hints();
    });
}

CommandEnd RenameCommands::Undo(FilePanel& panel)
{
    return TakeBack(panel, RenameHistory::Direction::Undo);
}

CommandEnd RenameCommands::Redo(FilePanel& panel)
{
    return TakeBack(panel, RenameHistory::Direction::Redo);
}

CommandEnd RenameCommands::TakeBack(FilePanel& panel, RenameHistory::Direction direction)
{
    if (!history_ || walkState_.Running())
        return {};
    // Undo and redo go by plans made before, and do not tell of a history
    // that cannot be written now.
    return Run(panel, false, [&](IRenamePanel& adapter) {
        UndoRenaming command({adapter, *dialogs_, fileServices_, walkState_, &progress_, history_});
        const bool undo = direction == RenameHistory::Direction::Undo;
        if (undo ? command.Undo() : command.Redo())
            return Hints();
        CommandEnd end;
        end.state = NothingToTakeBackText(undo ? WalkKind::Undo : WalkKind::Redo);
        return end;
    });
}

CommandEnd RenameCommands::TakeBackHints()
{
    CommandEnd end;
    ReportErrors([&] { end = Hints(); });
    return end;
}

CommandEnd RenameCommands::Hints()
{
    CommandEnd end;
    if (!history_ || walkState_.Running())
        return end;
    if (historyOff_) {
        end.hints = QStringList{HistoryOffHintText()};
        return end;
    }
    const auto [undo, redo] = Offer(shown_(), true);
    QStringList hints;
    if (undo)
        hints << UndoHintText();
    if (redo)
        hints << RedoHintText();
    end.hints = hints;
    return end;
}

bool RenameCommands::CanUndo(const FilePanel& panel)
{
    return !walkState_.Running() && history_ && Offer(panel, false).first;
}

std::pair<bool, bool> RenameCommands::Offer(const FilePanel& panel, bool withRedo)
{
    const std::string prefix = FolderPrefix(panel.Folders()->Folder());
    RenamePanelAdapter adapter(*panel.Files(), *panel.Folders());
    const auto held = HoldFolder(fileServices_, adapter, prefix);
    const auto identity = held->Identity();
    if (!identity)
        return {false, false};
    const auto next = history_->Next(RenameHistory::Direction::Undo, *identity);
    const bool undo = next && !next->Unplanned();
    const bool redo = withRedo && history_->Next(RenameHistory::Direction::Redo, *identity).has_value();
    return {undo, redo};
}

void RenameCommands::CheckHistory()
{
    historyOff_ = false;
    if (history_ && !history_->Usable())
        HistoryOff();
}

void RenameCommands::HistoryOff()
{
    historyOff_ = true;
    if (!std::exchange(historyOffTold_, true))
        dialogs_->ShowMessage(HistoryOffText(RenameHistory::Folder()));
}
