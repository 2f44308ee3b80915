#include "CommandLineRun.h"

#include "command_line/CommandLineRequest.h"
#include "command_line/ConsoleDialogs.h"
#include "command_line/ConsolePanel.h"
#include "command_line/ConsoleProgress.h"
#include "command_line/ConsoleText.h"
#include "command_line/Terminal.h"
#include "name_rules/NameRules.h"
#include "platform/Console.h"
#include "platform/DamagedJournalText.h"
#include "platform/FileServices.h"
#include "platform/FolderCheck.h"
#include "platform/FolderEntries.h"
#include "platform/FolderPaths.h"
#include "platform/OpenFolder.h"
#include "platform/PathRoot.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/UnfinishedMoveText.h"
#include "platform/VolumeIdentityScope.h"
#include "renaming/FolderListing.h"
#include "renaming/BegunRename.h"
#include "renaming/InRuns.h"
#include "renaming/RenamePreview.h"
#include "renaming/RenameSession.h"
#include "renaming/RenameTexts.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace {

bool ChangesCase(CommandMode mode)
{
    return mode == CommandMode::Lower || mode == CommandMode::Upper || mode == CommandMode::FirstCapital;
}

NameCase CaseOf(CommandMode mode)
{
    switch (mode) {
    case CommandMode::Upper:
        return NameCase::Upper;
    case CommandMode::FirstCapital:
        return NameCase::FirstCapital;
    default:
        return NameCase::Lower;
    }
}

// One folder's command, begun while the folder before it is walked; what
// there is to tell of it waits for its turn, so that the lines keep the
// folders' order.
struct BegunFolder {
    std::string folder;
    std::vector<std::string> told; // lines for stderr
    bool unreadable = false;
    std::unique_ptr<ConsolePanel> panel;
    std::unique_ptr<BegunRename> rename; // none when it has no files
};

// One command given on the command line, over its folders.
class CommandLineCommand {
public:
    CommandLineCommand(CommandLineRequest request, std::string program)
        : m_request(std::move(request)), m_program(std::move(program)), m_dialogs(m_terminal),
          m_progress(m_terminal), m_session(m_dialogs, m_progress)
    {
        m_session.SetStopTest(StopRequested);
        m_session.SetTakenNamesSkipped(true);
        m_session.SetOwnNameDone(true);
        // No hints are shown here, and the folders are one command.
        m_session.SetOneCommandOverFolders(true);
        if (m_request.verbose)
            m_session.SetMoveObserver([this](const std::string& prefix, const std::string& from, const std::string& to) {
                m_terminal.Out(Shown(prefix, from) + " → " + Shown(prefix, to));
            });
    }

    int Run();

private:
    // The folders as given, each checked: a usage error before anything is renamed.
    bool TakeFolders();
    int Rename();
    int TakeBack(bool undo);
    int History();
    std::unique_ptr<IRenamePanel> PanelFor(const std::string& folder);
    // The folder and, with --recursive, every folder below it that is no
    // link and not hidden, parents before their children.
    std::vector<std::string> FoldersOf(const std::string& top);
    // The command in one folder, begun (BeginIn), then walked and counted
    // into the sums (RenameIn).
    std::unique_ptr<BegunFolder> BeginIn(const std::string& folder);
    void RenameIn(BegunFolder& begun);
    NameChange Change() const;
    void PreviewIn(const std::string& folder);
    void TellRecovery(const RecoveryReport& recovery);
    // The lines to tell now; the unfinished moves are told at the end, those
    // that a folder walked later has not finished.
    std::vector<std::string> RecoveryLines(const RecoveryReport& recovery);
    // A name as printed: with its folder relative to the command's top
    // folder when that is another.
    std::string Shown(const std::string& prefix, const std::string& name) const;
    int Finish(int exit);

    CommandLineRequest m_request;
    std::string m_program;
    // A command over many folders of a volume reads its identity once.
    VolumeIdentityScope m_volumes;
    Terminal m_terminal;
    ConsoleDialogs m_dialogs;
    ConsoleProgress m_progress;
    RenameSession m_session;
    std::vector<std::string> m_folders;
    // The prefix of the top folder being walked now.
    std::string m_topPrefix;
    WalkTally m_tally;
    // The moves recoveries on the way found unfinished, each once.
    std::vector<UnfinishedMove> m_unfinished;
    PreviewCounts m_preview;
    bool m_anyWalk = false;
    int m_folderFailures = 0;
};

int CommandLineCommand::Run()
{
    if (!TakeFolders())
        return ExitUsage;
    m_session.Start();
    switch (m_request.mode) {
    case CommandMode::Undo:
        return TakeBack(true);
    case CommandMode::Redo:
        return TakeBack(false);
    case CommandMode::History:
        return History();
    case CommandMode::Lower:
    case CommandMode::Upper:
    case CommandMode::FirstCapital:
    case CommandMode::Extension:
    case CommandMode::RemoveExtension:
        return Rename();
    default:
        // Nothing that renames without being asked to.
        return ExitUsage;
    }
}

bool CommandLineCommand::TakeFolders()
{
    const std::string base = CurrentFolder();
    for (const std::string& given : m_request.folders) {
        const std::string folder = given.empty() ? std::string() : ResolveFolder(given, base);
        const FolderAccess access = folder.empty() ? FolderAccess::Missing : CheckFolderAccess(folder);
        if (access != FolderAccess::Readable) {
            m_terminal.Err(m_program + ": " + OneLine(FolderAccessText(folder.empty() ? given : folder, access)));
            return false;
        }
        m_folders.push_back(folder);
    }
    return true;
}

std::vector<std::string> CommandLineCommand::FoldersOf(const std::string& top)
{
    std::vector<std::string> folders;
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        std::string folder = std::move(pending.back());
        pending.pop_back();
        folders.push_back(folder);
        if (!m_request.recursive)
            continue;
        try {
            const NameTable names = ReadEntries(folder, EntryKind::OwnFolder);
            std::vector<std::uint32_t> rows(names.Size());
            std::iota(rows.begin(), rows.end(), 0u);
            const std::vector<std::uint32_t> order = SortedOrder(names, std::move(rows));
            // Pushed last first, so that they are walked in the list's order.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                pending.push_back(JoinPath(folder, names.At(*it)));
        } catch (const EPlatformError&) {
            m_terminal.Err(OneLine(FolderAccessText(folder, FolderAccess::NotReadable)));
            ++m_folderFailures;
        }
        if (StopRequested())
            break;
    }
    return folders;
}

std::string CommandLineCommand::Shown(const std::string& prefix, const std::string& name) const
{
    std::string relative;
    if (prefix.size() > m_topPrefix.size() && prefix.compare(0, m_topPrefix.size(), m_topPrefix) == 0)
        relative = prefix.substr(m_topPrefix.size());
    return PrintablePath(relative + name);
}

std::vector<std::string> CommandLineCommand::RecoveryLines(const RecoveryReport& recovery)
{
    std::vector<std::string> lines;
    if (!recovery.damagedJournals.empty())
        lines.push_back(OneLine(DamagedJournalText(recovery.damagedJournals)));
    for (const UnfinishedMove& move : recovery.unfinished)
        if (std::none_of(m_unfinished.begin(), m_unfinished.end(),
                         [&move](const UnfinishedMove& told) { return told.tempName == move.tempName; }))
            m_unfinished.push_back(move);
    if (!recovery.landedAside.empty())
        lines.push_back(OneLine(LandedAsideText(recovery.landedAside)));
    return lines;
}

void CommandLineCommand::TellRecovery(const RecoveryReport& recovery)
{
    for (const std::string& line : RecoveryLines(recovery))
        m_terminal.Err(line);
}

int CommandLineCommand::Rename()
{
    for (const std::string& top : m_folders) {
        m_topPrefix = FolderPrefix(top);
        // A command over a tree is one step of the top folder's history:
        // every folder's plan is a part of it.
        if (m_request.recursive && !m_request.dryRun) {
            ConsolePanel topPanel(top, m_request.mask, nullptr);
            m_session.SetGroup(m_session.NewGroup(topPanel));
        }
        const std::vector<std::string> folders = FoldersOf(top);
        std::unique_ptr<BegunFolder> next;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (StopRequested())
                break;
            if (m_request.dryRun) {
                try {
                    PreviewIn(folders[i]);
                } catch (const EPlatformError&) {
                    m_terminal.Err(OneLine(FolderAccessText(folders[i], FolderAccess::NotReadable)));
                    ++m_folderFailures;
                }
                continue;
            }
            const std::unique_ptr<BegunFolder> current = next ? std::move(next) : BeginIn(folders[i]);
            // The next folder's plan is flushed to the disk while this one is
            // walked: the walk waits for no plan but the first.
            if (i + 1 < folders.size())
                next = BeginIn(folders[i + 1]);
            RenameIn(*current);
        }
        // A folder begun but not walked (the command was stopped) keeps no plan.
        next.reset();
        m_session.SetGroup(std::nullopt);
        if (StopRequested())
            break;
    }
    if (m_request.dryRun) {
        m_terminal.Out(OneLine(PreviewSummaryText(m_preview, !ChangesCase(m_request.mode))));
        const bool problems
            = m_preview.inTheWay + m_preview.folderInTheWay + m_preview.refused + m_preview.lostLetters > 0;
        return Finish(problems ? ExitProblems : ExitDone);
    }
    m_tally.kind = WalkKind::Rename;
    m_terminal.Out(OneLine(WalkOutcomeText(m_tally)));
    const bool problems = m_tally.failed > 0 || m_tally.skipped > 0 || m_tally.Stopped();
    return Finish(problems ? ExitProblems : ExitDone);
}

NameChange CommandLineCommand::Change() const
{
    const CommandMode mode = m_request.mode;
    if (ChangesCase(mode))
        return CaseChange([mode] { return CaseOf(mode); });
    return ExtensionChange([this] {
        return m_request.mode == CommandMode::RemoveExtension ? std::string() : m_request.extension;
    });
}

std::unique_ptr<BegunFolder> CommandLineCommand::BeginIn(const std::string& folder)
{
    auto begun = std::make_unique<BegunFolder>();
    begun->folder = folder;
    std::vector<std::string>& told = begun->told;
    begun->panel = std::make_unique<ConsolePanel>(folder, m_request.mask, [this, &told](const RecoveryReport& r) {
        for (std::string& line : RecoveryLines(r))
            told.push_back(std::move(line));
    });
    try {
        if (begun->panel->Count() > 0)
            begun->rename = m_session.BeginRename(*begun->panel, Change());
    } catch (const EPlatformError&) {
        begun->rename.reset();
        begun->unreadable = true;
    }
    return begun;
}

void CommandLineCommand::RenameIn(BegunFolder& begun)
{
    for (const std::string& line : begun.told)
        m_terminal.Err(line);
    begun.told.clear();
    try {
        if (!begun.unreadable && begun.rename)
            m_session.Rename(*begun.rename);
    } catch (const EPlatformError&) {
        begun.unreadable = true;
    }
    // What the walk told of the folder's recovery is told now.
    for (const std::string& line : begun.told)
        m_terminal.Err(line);
    if (begun.unreadable) {
        m_terminal.Err(OneLine(FolderAccessText(begun.folder, FolderAccess::NotReadable)));
        ++m_folderFailures;
    }
    if (const std::optional<WalkTally> walked = m_progress.TakeFinished()) {
        m_tally.Add(*walked);
        m_anyWalk = true;
    }
}

void CommandLineCommand::PreviewIn(const std::string& folder)
{
    ConsolePanel panel(folder, m_request.mask, [this](const RecoveryReport& r) { TellRecovery(r); });
    const bool extension = !ChangesCase(m_request.mode);
    RenamePreview preview;
    if (!extension) {
        // The list's order is made while the preview works out each name's
        // part; the subfolders come from the same read as the files.
        preview = RenamePreview::OfCase(
            panel.Files(), [&panel]() -> const std::vector<std::uint32_t>& { return panel.Rows(); },
            CaseOf(m_request.mode), panel.Subfolders());
    } else {
        const std::string text = m_request.mode == CommandMode::RemoveExtension ? std::string() : m_request.extension;
        // As the walk counts them here: a file with the extension already is done.
        preview = RenamePreview::OfExtensionIn(folder, panel.Names(), text, true);
    }
    const std::string prefix = FolderPrefix(folder);
    const std::vector<PreviewRow>& rows = preview.Rows();
    // The lines of runs of rows are made on threads of their own and written
    // here in the rows' order, a row told on stderr in its place among them.
    struct RunLines {
        std::string out;
        std::vector<std::pair<std::size_t, std::string>> told; // where in out, and the line
    };
    std::vector<RunLines> runs(std::max<std::size_t>(1, std::min<std::size_t>(64, rows.size() / 4096)));
    InRuns(runs.size(), 1, [&](std::size_t firstRun, std::size_t endRun) {
        for (std::size_t r = firstRun; r < endRun; ++r) {
            RunLines& run = runs[r];
            const std::size_t end = rows.size() * (r + 1) / runs.size();
            for (std::size_t i = rows.size() * r / runs.size(); i < end; ++i) {
                const PreviewRow& row = rows[i];
                if (row.fate == PreviewFate::Changes) {
                    run.out += Shown(prefix, row.oldName);
                    run.out += " → ";
                    run.out += Shown(prefix, row.newName);
                    run.out += '\n';
                } else if (row.fate != PreviewFate::Already) {
                    run.told.emplace_back(run.out.size(),
                                          Shown(prefix, row.oldName) + ": " + OneLine(PreviewFateText(row, extension)));
                }
            }
        }
    });
    m_preview.Add(preview.Counts());
    // The rows are let go on a thread of their own while the lines are written.
    auto toGo = std::make_unique<RenamePreview>(std::move(preview));
    const std::unique_ptr<QThread> letGo(QThread::create([&toGo] { toGo.reset(); }));
    letGo->start();
    for (const RunLines& run : runs) {
        const std::string_view out = run.out;
        std::size_t written = 0;
        for (const auto& [at, line] : run.told) {
            if (at > written)
                m_terminal.OutLines(out.substr(written, at - written));
            written = at;
            m_terminal.Err(line);
        }
        if (out.size() > written)
            m_terminal.OutLines(out.substr(written));
    }
    letGo->wait();
}

int CommandLineCommand::TakeBack(bool undo)
{
    const std::string& folder = m_folders.front();
    m_topPrefix = FolderPrefix(folder);
    ConsolePanel panel(folder, std::string(), [this](const RecoveryReport& r) { TellRecovery(r); });
    // A command over a tree made from this folder is taken back whole.
    const auto panelFor = [this](const std::string& path) { return PanelFor(path); };
    const CommandEnd end = undo ? m_session.UndoFromTop(panel, panelFor) : m_session.RedoFromTop(panel, panelFor);
    if (const std::optional<WalkTally> walked = m_progress.TakeFinished()) {
        m_terminal.Out(OneLine(WalkOutcomeText(*walked)));
        const bool problems = walked->failed > 0 || walked->skipped > 0 || walked->Stopped();
        return Finish(problems ? ExitProblems : ExitDone);
    }
    if (end.state)
        m_terminal.Out(OneLine(*end.state));
    return Finish(ExitProblems);
}

std::unique_ptr<IRenamePanel> CommandLineCommand::PanelFor(const std::string& folder)
{
    std::string path = folder;
    if (path.size() > PathRoot(path).size() && path.back() == '/')
        path.pop_back();
    return std::make_unique<ConsolePanel>(path, std::string(), [this](const RecoveryReport& r) { TellRecovery(r); });
}

int CommandLineCommand::History()
{
    const std::string& folder = m_folders.front();
    ConsolePanel panel(folder, std::string(), [this](const RecoveryReport& r) { TellRecovery(r); });
    const std::vector<PastCommand> commands = m_session.Commands(panel);
    if (commands.empty())
        m_terminal.Out(OneLine(NoPastCommandsText(FolderPrefix(folder))));
    for (const PastCommand& command : commands)
        m_terminal.Out(OneLine(PastCommandText(command)));
    return Finish(ExitDone);
}

int CommandLineCommand::Finish(int exit)
{
    std::vector<UnfinishedMove> still;
    std::copy_if(m_unfinished.begin(), m_unfinished.end(), std::back_inserter(still), MoveUnfinished);
    if (!still.empty())
        m_terminal.Err(OneLine(UnfinishedMoveText(still)));
    m_terminal.EndProgress();
    m_terminal.Flush();
    if (StopRequested())
        return ExitStopped;
    return m_folderFailures > 0 ? ExitProblems : exit;
}

} // namespace

int RunCommandLine(int argc, char** argv, const std::vector<std::string>& arguments)
{
    // First: on Windows it also joins the console the command was given in.
    CatchStopRequests();
    const std::string program = ApplicationTitle();
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.error.empty()) {
        ConsoleWrite(ConsoleStream::Err,
                     program + ": " + parsed.error + " (подробнее: " + program + " --help)\n");
        return ExitUsage;
    }
    switch (parsed.request.mode) {
    case CommandMode::Help:
        ConsoleWrite(ConsoleStream::Out, CommandLineHelp(program));
        return ExitDone;
    case CommandMode::Version:
        ConsoleWrite(ConsoleStream::Out, program + " " KORVALO_VERSION " (" KORVALO_RELEASE_DATE ")\n");
        return ExitDone;
    default:
        break;
    }
    // Qt Core alone: no display, no platform plugin, no session bus. A
    // caller that made its application already keeps it.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        app.emplace(argc, argv);
        QCoreApplication::setApplicationName(QString::fromStdString(program));
    }
    CommandLineCommand command(parsed.request, program);
    int rc = command.Run();
    return rc;
}
