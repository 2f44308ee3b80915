// The renaming walks on the real main window (offscreen) against a bare loop
// of renames over the same names in a fresh copy of the folder.
#include "main_window/CaseModeItems.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "name_rules/NameRules.h"
#include "gui/TApplication.h"
#include "renaming/RenameHistory.h"
#include "tests/main_window/FormControls.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "walk_bench: %s\n", what.c_str());
    std::exit(1);
}

// Latin and Cyrillic, short and long, all different without regard to case.
Names MixedNames(int count, const char* ext)
{
    static const char* const stems[] = {"report ", "отчёт за ", "photo_", "ёлка-", "Draft notes ",
                                        "письмо Ивану ", "data.", "щука и жёлудь "};
    Names names;
    names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(stems[i % 8] + std::to_string(i) + ext);
    return names;
}

void MakeFolderWith(const std::string& folder, const Names& names)
{
    if (mkdir(folder.c_str(), 0755) != 0)
        Fail("cannot create " + folder);
    for (const auto& name : names) {
        const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            Fail("cannot create " + name);
        close(fd);
    }
    sync();
}

Names Listed(const std::string& folder)
{
    Names names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr)
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    if (dir)
        closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void CheckArrived(const std::string& folder, Names expected)
{
    std::sort(expected.begin(), expected.end());
    if (Listed(folder) != expected)
        Fail("not every file arrived in " + folder);
}

void RemoveFolder(const std::string& folder)
{
    for (const auto& name : Listed(folder))
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

// Renames without replacing where the volume can, else plainly (FUSE exFAT,
// NTFS and ext2 have no RENAME_NOREPLACE).
int BareRename(const char* from, const char* to)
{
    static bool plain = false;
    if (!plain) {
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL)
            return -1;
        plain = true;
    }
    return rename(from, to);
}

// A case-insensitive volume finds a file under its name in other case, and
// needs two renames through another name for a case-only change.
bool CaseInsensitive(const std::string& folder, const std::string& name, const std::string& other)
{
    struct stat st {};
    return name != other && fstatat(AT_FDCWD, (folder + "/" + other).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Processor time of this thread, in seconds: the walk's own, without the
// waits for the display, the other threads or other programs.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct BareTimes {
    double time = 0;
    double cpu = 0; // this thread's processor time of it
};

// The bare loop: full paths, as the walk gives them; with twoSteps each file
// goes through a temporary name first.
BareTimes BareRenames(const std::string& folder, const Names& from, const Names& to, bool testFirst,
                      bool twoSteps = false)
{
    const std::string prefix = folder + "/";
    std::vector<std::string> oldPaths, newPaths;
    for (std::size_t i = 0; i < from.size(); ++i) {
        oldPaths.push_back(prefix + from[i]);
        newPaths.push_back(prefix + to[i]);
    }
    QElapsedTimer t;
    t.start();
    const double cpuStart = ThreadCpuSeconds();
    for (std::size_t i = 0; i < from.size(); ++i) {
        struct stat st {};
        if (testFirst && fstatat(AT_FDCWD, newPaths[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            Fail("bare loop: " + to[i] + " exists");
        if (twoSteps) {
            const std::string temp = prefix + ".bare-temp";
            if (BareRename(oldPaths[i].c_str(), temp.c_str()) != 0 || BareRename(temp.c_str(), newPaths[i].c_str()) != 0)
                Fail("bare loop: cannot rename " + from[i] + " in two steps");
        } else if (BareRename(oldPaths[i].c_str(), newPaths[i].c_str()) != 0) {
            Fail("bare loop: cannot rename " + from[i]);
        }
    }
    return {double(t.nsecsElapsed()) / 1e9, ThreadCpuSeconds() - cpuStart};
}

struct RereadTimes {
    double time = 0;
    double cpu = 0; // this thread's processor time of it
};

// One re-read of the list alone, as a command's own is: with the other page
// shown, so that no preview of the page's command follows it (the window
// leaves that out while a command runs, and it costs as much as the re-read).
RereadTimes RereadAlone(TForm1& form, TFileListBox* list)
{
    QTabWidget* pages = TN1(form);
    const int shown = pages->currentIndex();
    pages->setCurrentIndex(1 - shown);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    const double cpu = ThreadCpuSeconds();
    list->Reread();
    const RereadTimes times{double(t.nsecsElapsed()) / 1e9, ThreadCpuSeconds() - cpu};
    pages->setCurrentIndex(shown);
    QCoreApplication::processEvents();
    return times;
}

struct WalkTimes {
    double click = 0;    // the whole command, final re-read included
    double reread = 0;   // one re-read of the renamed folder alone
    double clickCpu = 0; // this thread's processor time of each
    double rereadCpu = 0;
};

template <typename Click>
WalkTimes TimeWalk(TForm1& form, TDirectoryListBox* dirs, TFileListBox* list, const std::string& folder,
                   Click click)
{
    dirs->SetFolder(folder);
    QCoreApplication::processEvents();
    WalkTimes times;
    QElapsedTimer t;
    t.start();
    const double cpu = ThreadCpuSeconds();
    click(form);
    times.click = double(t.nsecsElapsed()) / 1e9;
    times.clickCpu = ThreadCpuSeconds() - cpu;
    const RereadTimes reread = RereadAlone(form, list);
    times.reread = reread.time;
    times.rereadCpu = reread.cpu;
    return times;
}

// Processor time of the whole process, in seconds: on a busy machine the
// waits for other programs are left out.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct UndoTimes {
    double question = -1; // from Ctrl+Z to the question on screen
    double questionCpu = -1; // the processor time of it
    double click = 0;     // the whole command, the answer "Да" at once
    double reread = 0;    // one re-read of the folder alone
    double questionThreadCpu = -1; // this thread's processor time of each
    double clickCpu = 0;
    double rereadCpu = 0;
};

// Ctrl+Z on the list's folder, answered "Да" as soon as the question shows.
UndoTimes TimeUndo(TForm1& form, TFileListBox* list)
{
    UndoTimes times;
    QElapsedTimer t;
    QTimer poll;
    poll.setInterval(0);
    double cpuStart = 0;
    double threadCpuStart = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        times.question = double(t.nsecsElapsed()) / 1e9;
        times.questionCpu = CpuSeconds() - cpuStart;
        times.questionThreadCpu = ThreadCpuSeconds() - threadCpuStart;
        poll.stop();
        auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("Da"));
        if (!yes)
            Fail("the question has no button \"Да\"");
        yes->click();
    });
    t.start();
    cpuStart = CpuSeconds();
    threadCpuStart = ThreadCpuSeconds();
    poll.start();
    N2(form)->trigger();
    times.click = double(t.nsecsElapsed()) / 1e9;
    times.clickCpu = ThreadCpuSeconds() - threadCpuStart;
    poll.stop();
    const RereadTimes reread = RereadAlone(form, list);
    times.reread = reread.time;
    times.rereadCpu = reread.cpu;
    return times;
}

// The size of the newest plan in the history, in bytes; 0 when there is none.
long long NewestPlanSize(const std::string& historyFolder)
{
    std::string newest;
    DIR* dir = opendir(historyFolder.c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr)
        if (e->d_name[0] != '.' && std::string(e->d_name) > newest)
            newest = e->d_name;
    if (dir)
        closedir(dir);
    struct stat st {};
    return !newest.empty() && stat((historyFolder + "/" + newest).c_str(), &st) == 0 ? st.st_size : 0;
}

// The rename phase's processor time on the window's thread against the bare
// loop's: what the times add to it (waits for the display server, for the
// other threads and for other programs) is the difference between the two ratios.
void ReportCpu(const char* what, int count, double phaseCpu, double bareCpu)
{
    std::printf("%-16s %7d files: rename phase %8.3f s processor  bare %8.3f s processor  ratio %.2f\n", what, count,
                phaseCpu, bareCpu, phaseCpu / bareCpu);
    std::fflush(stdout);
}

void Report(const char* what, int count, const WalkTimes& walk, const BareTimes& bareTimes)
{
    const double phase = walk.click - walk.reread;
    const double bare = bareTimes.time;
    std::printf("%-16s %7d files: walk %8.3f s (re-read %6.3f s, rename phase %8.3f s = %5.1f us/file)"
                "  bare %8.3f s = %5.1f us/file  ratio %.2f (whole command %.2f)\n",
                what, count, walk.click, walk.reread, phase, phase / count * 1e6, bare,
                bare / count * 1e6, phase / bare, walk.click / bare);
    ReportCpu((std::string(what) + ", cpu").c_str(), count, walk.clickCpu - walk.rereadCpu, bareTimes.cpu);
}

void ReportUndo(int count, const UndoTimes& undo, const BareTimes& bareTimes)
{
    const double bare = bareTimes.time;
    const double phase = undo.click - undo.question - undo.reread;
    std::printf("%-16s %7d files: undo %8.3f s (question after %6.3f s, %6.3f s processor; re-read %6.3f s,"
                " rename phase %8.3f s = %5.1f us/file)  bare %8.3f s = %5.1f us/file  ratio %.2f (whole command %.2f)\n",
                "case undo", count, undo.click, undo.question, undo.questionCpu, undo.reread, phase, phase / count * 1e6, bare,
                bare / count * 1e6, phase / bare, undo.click / bare);
    ReportCpu("case undo, cpu", count, undo.clickCpu - undo.questionThreadCpu - undo.rereadCpu, bareTimes.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a window system is asked for (xcb under xvfb-run paints as users see it).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string base = "/var/tmp";
    std::vector<int> counts{10000, 100000};
    // --case: the case walk alone (slow volumes).
    const bool caseOnly = argc > 1 && std::string(argv[1]) == "--case";
    if (caseOnly) {
        --argc;
        ++argv;
    }
    if (argc > 1)
        base = argv[1];
    if (argc > 2) {
        counts.clear();
        for (int i = 2; i < argc; ++i)
            counts.push_back(std::atoi(argv[i]));
    }
    char pattern[] = "korvalo-walk-bench-XXXXXX";
    const std::string root = base + "/" + pattern;
    std::vector<char> rootBuf(root.begin(), root.end());
    rootBuf.push_back('\0');
    if (!mkdtemp(rootBuf.data()))
        Fail("cannot create a folder in " + base);
    const std::string top = rootBuf.data();
    // The plans go to a state folder of the run's own, on the same disk.
    const std::string state = top + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);

    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    RenameHistory history;

    for (const int count : counts) {
        // Case: to upper case.
        {
            const Names names = MixedNames(count, ".txt");
            Names upper;
            for (const auto& n : names)
                upper.push_back(ApplyNameCase(n, NameCase::Upper));
            const std::string walked = top + "/case-walk", unplanned = top + "/case-unplanned",
                              bare = top + "/case-bare";
            MakeFolderWith(walked, names);
            MakeFolderWith(unplanned, names);
            MakeFolderWith(bare, names);
            TN1(form)->setCurrentIndex(0);
            RadioGroup1(form)->SetItemIndex(ItemOfCaseMode(NameCase::Upper));
            // The same walk without any history, then with its plan written first.
            form.SetRenameHistory(nullptr);
            const WalkTimes without = TimeWalk(form, DirectoryListBox1(form), FileListBox1(form), unplanned,
                                               [button = BitBtn1(form)](TForm1&) { button->click(); });
            form.SetRenameHistory(&history);
            const WalkTimes walk = TimeWalk(form, DirectoryListBox1(form), FileListBox1(form), walked,
                                            [button = BitBtn1(form)](TForm1&) { button->click(); });
            const long long planSize = NewestPlanSize(state + "/korvalo/history");
            const bool twoSteps = CaseInsensitive(bare, names[0], upper[0]);
            const BareTimes bareTime = BareRenames(bare, names, upper, false, twoSteps);
            CheckArrived(walked, upper);
            CheckArrived(unplanned, upper);
            CheckArrived(bare, upper);
            Report(twoSteps ? "case (2 renames)" : "case", count, walk, bareTime);
            Report("case, no plan", count, without, bareTime);
            std::printf("%-16s %7d files: plan %lld bytes (%.1f bytes/file); rename phase with plan / without %.2f\n",
                        "case plan", count, planSize, double(planSize) / count,
                        (walk.click - walk.reread) / (without.click - without.reread));
            std::fflush(stdout);
            // Its undo, against a bare loop renaming the bare copy back.
            const UndoTimes undo = TimeUndo(form, FileListBox1(form));
            const BareTimes bareUndo = BareRenames(bare, upper, names, false, twoSteps);
            CheckArrived(walked, names);
            CheckArrived(bare, names);
            ReportUndo(count, undo, bareUndo);
            form.SetRenameHistory(&history);
            DirectoryListBox1(form)->SetFolder(top);
            RemoveFolder(walked);
            RemoveFolder(unplanned);
            RemoveFolder(bare);
        }
        // Extension: every ".txt" to ".dat", each new path tested first.
        if (!caseOnly) {
            const Names names = MixedNames(count, ".txt");
            Names dat;
            for (const auto& n : names)
                dat.push_back(ReplaceExt(n, ".dat"));
            const std::string walked = top + "/ext-walk", bare = top + "/ext-bare";
            MakeFolderWith(walked, names);
            MakeFolderWith(bare, names);
            TN1(form)->setCurrentIndex(1);
            EditExt(form)->setText(QStringLiteral("dat"));
            const WalkTimes walk = TimeWalk(form, DirectoryListBox2(form), FileListBox2(form), walked,
                                            [button = BitBtn2(form)](TForm1&) { button->click(); });
            const BareTimes bareTime = BareRenames(bare, names, dat, true);
            CheckArrived(walked, dat);
            CheckArrived(bare, dat);
            Report("extension", count, walk, bareTime);
            DirectoryListBox2(form)->SetFolder(top);
            RemoveFolder(walked);
            RemoveFolder(bare);
        }
    }
    const std::string historyFolder = state + "/korvalo/history";
    RemoveFolder(historyFolder);
    rmdir((state + "/korvalo").c_str());
    rmdir(state.c_str());
    rmdir(top.c_str());
    return 0;
}
