// How soon the preview of a folder's names is ready after a change of the
// shown page's choice, on the real main window: the status line's summary,
// and the preview window's rows while it is open. Prints figures; no test.
// Usage: preview_bench [folder] [count]   (default /var/tmp, 100000); bench/preview_bench.sh builds and runs it.
#include "main_window/ExtensionPage.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "gui/TApplication.h"
#include "tests/main_window/FormControls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "preview_bench: %s\n", what.c_str());
    std::exit(1);
}

void MakeNames(const std::string& folder, int count)
{
    static const char* const stems[] = {"report ", "Отчёт за ", "photo_", "ЁЛКА-", "Draft notes ",
                                        "письмо Ивану ", "DATA.", "щука и жёлудь ", "CAFÉ ", "Їжак "};
    if (mkdir(folder.c_str(), 0755) != 0)
        Fail("cannot create " + folder);
    for (int i = 0; i < count; ++i) {
        const std::string name = folder + "/" + stems[i % 10] + std::to_string(i) + (i % 3 ? ".txt" : ".DOC");
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            Fail("cannot create " + name);
        close(fd);
    }
}

// The median and the slowest of runs of change, each timed until its
// summary shows (the line is set in the change's own handlers).
// A change whose summary comes once the typing pauses is timed from that
// moment, the pause itself left out.
void Time(const char* what, int runs, const std::function<void(int)>& change, const QLabel* status,
          int pauseMs = 0)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const QString before = status->text();
        QElapsedTimer timer;
        timer.start();
        change(i);
        if (pauseMs > 0)
            while (status->text() == before && timer.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6 - pauseMs);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.1f ms   slowest %7.1f ms   %s\n", what, ms[ms.size() / 2], ms.back(),
                qPrintable(status->text()));
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string base = argc > 1 ? argv[1] : "/var/tmp";
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    std::string top = base + "/korvalo-preview-bench-XXXXXX";
    if (!mkdtemp(top.data()))
        Fail("cannot create a folder in " + base);
    setenv("XDG_STATE_HOME", (top + "/state").c_str(), 1);
    const std::string folder = top + "/names";
    MakeNames(folder, count);

    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    const auto* status = form.findChild<QLabel*>(QStringLiteral("Panel1"));
    std::printf("preview_bench: %d names in %s\n", count, folder.c_str());

    constexpr int Runs = 9;
    TN1(form)->setCurrentIndex(0);
    DirectoryListBox1(form)->SetFolder(folder);
    Time("case page: another mode", Runs, [&](int i) { RadioGroup1(form)->SetItemIndex((i + 1) % 3); }, status);
    // A fill reads the folder again, its subfolders in the same pass, and the preview follows.
    Time("case page: the list filled again", Runs, [&](int) { FileListBox1(form)->Reread(); }, status);
    TN1(form)->setCurrentIndex(1);
    DirectoryListBox2(form)->SetFolder(folder);
    // Every other run "txt", which two names of three have already (the
    // list answers for them), between them one no name has (the folder is
    // asked for every new name).
    Time("extension page: typed, \"txt\" / \"tN\"", Runs,
         [&](int i) { EditExt(form)->setText(i % 2 ? QStringLiteral("t%1").arg(i) : QStringLiteral("txt")); }, status,
         ExtensionPage::TypingPauseMs);
    // A pattern typed as the extension: every new name matched against the
    // folder's names; every other run one that two names of three match.
    Time("extension page: a pattern, \"t?N\" / \"t?t\"", Runs,
         [&](int i) { EditExt(form)->setText(i % 2 ? QStringLiteral("t?t") : QStringLiteral("t?%1").arg(i)); }, status,
         ExtensionPage::TypingPauseMs);
    TN1(form)->setCurrentIndex(0);
    form.OpenPreview();
    QCoreApplication::processEvents();
    Time("case page, preview window open: another mode", Runs,
         [&](int i) { RadioGroup1(form)->SetItemIndex((i + 1) % 3); }, status);
    // The preview window's heading names the extension: each run a new one no name has.
    TN1(form)->setCurrentIndex(1);
    const auto* heading = form.findChild<QLabel*>(QStringLiteral("PreviewHeading"));
    Time("extension page, preview window open: \"xN\"", Runs,
         [&](int i) { EditExt(form)->setText(QStringLiteral("x%1").arg(i)); }, heading, ExtensionPage::TypingPauseMs);
    std::printf("%s\n", qPrintable(status->text()));

    std::string rm = "rm -rf '" + top + "'";
    if (std::system(rm.c_str()) != 0)
        Fail("cannot remove " + top);
    return 0;
}
