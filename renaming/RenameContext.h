#pragma once

class IDialogs;
class IFileServices;
class IRenamePanel;
class IWalkStatus;
class RenameHistory;
struct PlanGroup;
class WalkState;

// What every renaming command works with: its page's panel, the dialogs it
// asks and tells through, the file services and the window's walk state. The
// walk over a list reports to status, and the commands plan their renames in
// history, when given, as parts of group when that is given too.
struct RenameContext {
    IRenamePanel& panel;
    IDialogs& dialogs;
    IFileServices& files;
    WalkState& state;
    IWalkStatus* status = nullptr;
    RenameHistory* history = nullptr;
    const PlanGroup* group = nullptr;
    // A case change onto a name another file has is told as that name being
    // taken, and the file counted as skipped, as the extension walk does;
    // the window tells it as a problem with the file.
    bool takenNamesSkipped = false;
    // A file whose new name is its own (the extension it has already) counts
    // as one that was so already, with nothing said; the window tells it as
    // a name that is taken.
    bool ownNameDone = false;
};
