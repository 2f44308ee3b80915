// Fill of a real file list over a folder of many files, against a bare
// readdir loop and "ls -1" of the same folder in a Russian UTF-8 locale.
#include "renaming/FolderListing.h"
#include "main_window/panel/TFileListBox.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename F>
double MedianMs(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(Ms(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Processor time of the calling thread alone: with the keys made on other
// threads too, this is the fill's own path when every thread has a core.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// True when every row follows the previous one in the order of the user's
// QCollator, equal texts in the order of their bytes.
bool InCollatorOrder(const TFileListBox& list)
{
    const QCollator collator = UserCollator();
    for (int i = 1; i < list.Count(); ++i) {
        const int c = collator.compare(list.DisplayItem(i - 1), list.DisplayItem(i));
        if (c > 0 || (c == 0 && list.Item(i - 1) > list.Item(i)))
            return false;
    }
    return true;
}

// Peak resident size so far, in KiB.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Mixed Latin and Cyrillic words in both cases, like a user's documents folder.
std::vector<std::string> MakeNames(int count)
{
    static const char* const latin[] = {"report", "Photo", "draft", "INVOICE", "letter", "Scan", "notes",
                                        "backup", "Summer", "data"};
    static const char* const cyrillic[] = {"отчёт", "Фото", "черновик", "СЧЁТ", "письмо", "Скан", "заметки",
                                           "копия", "Лето", "данные"};
    static const char* const extensions[] = {".txt", ".JPG", ".doc", ".html", ".pdf", ""};
    std::mt19937 random(1);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto pick = [&](int n) { return static_cast<std::size_t>(random() % static_cast<unsigned>(n)); };
        std::string name = (random() % 2 ? latin : cyrillic)[pick(10)];
        name += random() % 2 ? " " : "_";
        name += (random() % 2 ? latin : cyrillic)[pick(10)];
        name += ' ';
        name += std::to_string(i);
        name += extensions[pick(6)];
        names.push_back(std::move(name));
    }
    return names;
}

std::size_t BareReaddir(const std::string& folder)
{
    std::size_t n = 0;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir))
        n += entry->d_name[0] != '.';
    closedir(dir);
    return n;
}

void LsToDevNull(const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env{"LC_ALL=ru_RU.UTF-8", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string ls = "ls", one = "-1", dir = folder;
    char* argv[] = {ls.data(), one.data(), dir.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, envp.data()) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");   // figures with a decimal point whatever the locale
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    constexpr int runs = 5;

    char pattern[] = "/var/tmp/korvalo-fill-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    // The names are gone before the list is measured.
    for (const std::string& name : MakeNames(count))
        close(open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644));
    std::printf("folder: %s, %d files, locale %s\n", folder.c_str(), count,
                std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "(LC_ALL unset)");

    // The list is on screen before the fill, as in the window.
    TFileListBox list;
    list.resize(400, 600);
    list.show();
    app.processEvents();
    BareReaddir(folder);   // the same warm cache for every contender

    const long peakBefore = PeakKiB();
    const auto firstStart = Clock::now();
    list.SetDirectory(folder);
    list.grab();
    const double firstFill = Ms(Clock::now() - firstStart);
    const long peakAfter = PeakKiB();
    if (list.Count() != count)
        std::printf("WARNING: %d rows, expected %d\n", list.Count(), count);

    const double readdirMs = MedianMs(runs, [&] { BareReaddir(folder); });
    const double lsMs = MedianMs(runs, [&] { LsToDevNull(folder); });
    std::vector<double> cpu, ownCpu;
    const double fillMs = MedianMs(runs, [&] {
        const double start = CpuMs();
        const double ownStart = ThreadCpuMs();
        list.Reread();
        list.grab();
        cpu.push_back(CpuMs() - start);
        ownCpu.push_back(ThreadCpuMs() - ownStart);
    });
    std::sort(cpu.begin(), cpu.end());
    std::sort(ownCpu.begin(), ownCpu.end());

    std::printf("bare readdir loop        %8.1f ms\n", readdirMs);
    std::printf("ls -1 (ru_RU.UTF-8)      %8.1f ms\n", lsMs);
    std::printf("our fill + first paint   %8.1f ms (first fill on a new list %.1f ms)\n", fillMs, firstFill);
    // Processor time leaves out the waits for other programs on a busy machine.
    std::printf("  of which processor time %8.1f ms, %.1f ms of it on the window's thread\n", cpu[cpu.size() / 2],
                ownCpu[ownCpu.size() / 2]);
    std::printf("fill / ls -1             %8.2f   (goal <= 0.75) %s\n", fillMs / lsMs,
                fillMs / lsMs <= 0.75 ? "met" : "NOT MET");
    std::printf("fill / readdir           %8.2f   (goal <= 3)    %s\n", fillMs / readdirMs,
                fillMs / readdirMs <= 3 ? "met" : "NOT MET");
    std::printf("peak memory (VmHWM)      %8.1f MiB after the fill, %.1f MiB before: %.1f MiB for the rows",
                peakAfter / 1024.0, peakBefore / 1024.0, (peakAfter - peakBefore) / 1024.0);
    // The memory goal is for 100,000 rows.
    if (count <= 100000)
        std::printf(" (goal <= 45 MiB) %s", peakAfter / 1024.0 <= 45 ? "met" : "NOT MET");
    std::printf("\n");

    std::printf("rows in the order of QCollator: %s\n", InCollatorOrder(list) ? "yes" : "NO");

    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir))
        unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
    rmdir(folder.c_str());
    return 0;
}
