// What a burst of outside changes costs a file list that follows its folder:
// another process renames every file of a 100,000-file folder while the list
// shows it. Printed: one plain fill, each refill the burst caused (with the
// highlighted row and the view kept), and the time spent reading the change
// notices, all on the window thread.
#include "main_window/panel/TFileListBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Name(const char* stem, int i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%06d.txt", stem, i);
    return buf;
}

// Times every event an object handles, by handling it inside the filter.
class EventTimer : public QObject {
public:
    EventTimer(QObject* target, QEvent::Type type, Clock::time_point origin)
        : m_type(type), m_origin(origin)
    {
        target->installEventFilter(this);
    }
    std::vector<double> times;
    std::vector<double> starts; // since origin

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != m_type || m_busy)
            return false;
        m_busy = true;
        const auto start = Clock::now();
        watched->event(event);
        times.push_back(Ms(Clock::now() - start));
        starts.push_back(Ms(start - m_origin));
        m_busy = false;
        return true;
    }

private:
    QEvent::Type m_type;
    Clock::time_point m_origin;
    bool m_busy = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string base = argc > 1 ? argv[1] : "/var/tmp";
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    char folderTemplate[4096];
    std::snprintf(folderTemplate, sizeof folderTemplate, "%s/refill_bench.XXXXXX", base.c_str());
    if (!::mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < count; ++i)
        ::close(::openat(dirFd, Name("n", i).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));

    // A file the other program leaves alone, highlighted in the middle of the list.
    const std::string kept = Name("m", count / 2) + ".kept";
    ::close(::openat(dirFd, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));

    TFileListBox list;
    list.resize(300, 400);
    list.show();
    list.SetDirectory(folder);

    std::vector<double> plain;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        list.Reread();
        plain.push_back(Ms(Clock::now() - start));
    }
    std::sort(plain.begin(), plain.end());
    const double plainMs = plain[plain.size() / 2];
    for (int row = 0; row < list.Count(); ++row)
        if (list.Item(row) == kept)
            list.SetItemIndex(row);
    list.scrollTo(list.model()->index(count / 2 - 5, 0), QAbstractItemView::PositionAtTop);

    auto* followTimer = list.findChild<QTimer*>();
    auto* notifier = list.findChild<QSocketNotifier*>();
    // The other program: renames every file, n... to m..., as fast as it can.
    const auto burstStart = Clock::now();
    EventTimer refills(followTimer, QEvent::Timer, burstStart);
    EventTimer reads(notifier, QEvent::SockAct, burstStart);
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < count; ++i)
            ::renameat(dirFd, Name("n", i).c_str(), dirFd, Name("m", i).c_str());
        ::_exit(0);
    }
    int status = 0;
    double burstMs = -1;
    double shownMs = -1;
    QElapsedTimer settle;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (burstMs < 0 && ::waitpid(child, &status, WNOHANG) == child)
            burstMs = Ms(Clock::now() - burstStart);
        const bool shown = list.Count() == count + 1 && list.Item(0) == Name("m", 0)
            && list.Item(count) == Name("m", count - 1);
        if (burstMs >= 0 && shown && shownMs < 0) {
            shownMs = Ms(Clock::now() - burstStart);
            settle.start();
        }
        // Later notices still on their way cause refills too; they count.
        if (shownMs >= 0 && settle.elapsed() > 1500)
            break;
    }

    const bool keptShown = list.ItemIndex() >= 0 && list.Item(list.ItemIndex()) == kept;
    // The same folder filled plainly once it has settled, for comparison.
    std::vector<double> plainAfter;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        list.Reread();
        plainAfter.push_back(Ms(Clock::now() - start));
    }
    std::sort(plainAfter.begin(), plainAfter.end());
    const double plainAfterMs = plainAfter[plainAfter.size() / 2];

    double refillMax = 0, refillSum = 0, readSum = 0;
    for (double t : refills.times) {
        refillMax = std::max(refillMax, t);
        refillSum += t;
    }
    for (double t : reads.times)
        readSum += t;
    std::printf("folder: %s, %d files\n", folder.c_str(), count);
    std::printf("plain fill (median of 5):           %8.1f ms\n", plainMs);
    std::printf("outside renames: %d, done after      %8.1f ms\n", count, burstMs);
    std::printf("list shows them all after            %8.1f ms\n", shownMs);
    std::printf("refills caused: %zu\n", refills.times.size());
    for (std::size_t i = 0; i < refills.times.size(); ++i)
        std::printf("  refill at %7.0f ms %s %8.1f ms  (%.2fx plain fill)\n", refills.starts[i],
                    refills.starts[i] > burstMs ? "(after)" : "(during)", refills.times[i], refills.times[i] / plainMs);
    std::printf("largest refill / plain fill:         %8.2fx\n", refillMax / plainMs);
    std::printf("all refills / plain fill:            %8.2fx\n", refillSum / plainMs);
    std::printf("reading the change notices: %zu wake-ups, %.1f ms in all\n", reads.times.size(), readSum);
    std::printf("highlighted row kept: %s\n", keptShown ? "yes" : "no");
    std::printf("plain fill of the renamed folder (median of 5): %.1f ms\n", plainAfterMs);

    for (int i = 0; i < count; ++i)
        ::unlinkat(dirFd, Name("m", i).c_str(), 0);
    ::unlinkat(dirFd, kept.c_str(), 0);
    ::close(dirFd);
    ::rmdir(folder.c_str());
    return 0;
}
