// The command line (the real program, run as a user runs it, without a
// display) against bare loops of the same system calls in the same run:
//   case   a case walk of one folder and its undo, against renameat2(NOREPLACE)
//          over an identical copy of the same names, and back;
//   tree   a recursive case walk over folders of 100 files, against a bare loop
//          that lists each folder (opendir/readdir) and renames what it lists;
//   dry    a dry run of one folder of many names, its lines to /dev/null and to
//          a file, against a bare opendir/readdir loop over the same folder.
// The times are the program's whole run, from its start to its exit.
// The program and the bare loop take turns, several rounds; each round is
// printed, then the median of the ratios.
#include "name_rules/NameRules.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Names = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "cli_bench: %s\n", what.c_str());
    std::exit(1);
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string g_program;
std::string g_state;

// The program with the given arguments, no display, the run's own state
// folder; stdout to the given file, stderr to a file that must stay empty.
// Returns the wall time from the start of the process to its end.
double RunProgram(const std::vector<std::string>& args, const std::string& out)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0
            || entry.rfind("XDG_STATE_HOME=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_STATE_HOME=" + g_state);
    std::vector<char*> envp, argv;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{g_program};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errFile = g_state + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, g_program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        Fail("cannot start " + g_program);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double seconds = Since(start);
    posix_spawn_file_actions_destroy(&actions);
    struct stat st {};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (stat(errFile.c_str(), &st) == 0 && st.st_size > 0)) {
        std::string cmd;
        for (const auto& a : all)
            cmd += " " + a;
        Fail("the program failed (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "):" + cmd
             + "; see " + errFile);
    }
    return seconds;
}

// Latin and Cyrillic, short and long, all different without regard to case,
// none in lower case.
Names MixedNames(int count)
{
    static const char* const stems[] = {"Report ", "Отчёт за ", "PHOTO_", "Ёлка-", "Draft Notes ",
                                        "Письмо Ивану ", "DATA.", "Щука и Жёлудь "};
    Names names;
    names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(stems[i % 8] + std::to_string(i) + ".TXT");
    return names;
}

void MakeFiles(const std::string& folder, const Names& names)
{
    if (mkdir(folder.c_str(), 0755) != 0)
        Fail("cannot create " + folder);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        Fail("cannot open " + folder);
    for (const auto& name : names) {
        const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            Fail("cannot create " + name);
        close(fd);
    }
    close(dir);
}

Names Listed(const std::string& folder)
{
    Names names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        Fail("cannot list " + folder);
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void CheckHolds(const std::string& folder, Names expected, const char* when)
{
    std::sort(expected.begin(), expected.end());
    if (Listed(folder) != expected)
        Fail(std::string("not the expected names in ") + folder + " " + when);
}

void RemoveTree(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        DIR* dir = opendir(path.c_str());
        std::vector<std::string> entries;
        while (dirent* e = dir ? readdir(dir) : nullptr)
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                entries.push_back(e->d_name);
        if (dir)
            closedir(dir);
        for (const auto& e : entries)
            RemoveTree(path + "/" + e);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The bare loop over names known beforehand: renameat2 without replacing,
// relative to the folder's descriptor. With statFirst each file's number and
// birth time are read first, as an undo checks that a file is the one it moved.
double BareRenames(const std::string& folder, const Names& from, const Names& to, bool statFirst = false)
{
    const Clock::time_point start = Clock::now();
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        Fail("cannot open " + folder);
    for (std::size_t i = 0; i < from.size(); ++i) {
        struct statx st {};
        if (statFirst && statx(dir, from[i].c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
            Fail("bare loop: cannot find " + from[i]);
        if (renameat2(dir, from[i].c_str(), dir, to[i].c_str(), RENAME_NOREPLACE) != 0)
            Fail("bare loop: cannot rename " + from[i]);
    }
    close(dir);
    return Since(start);
}

// ASCII only: the tree's names are.
std::string AsciiCase(std::string name, bool upper)
{
    for (char& c : name)
        c = upper ? char(std::toupper((unsigned char)c)) : char(std::tolower((unsigned char)c));
    return name;
}

// The bare loop over a tree: each folder listed, its folders entered (no
// links, no hidden ones), its files renamed in place as listed.
void BareTreeWalk(int dirFd, bool upper)
{
    const int listFd = dup(dirFd);
    DIR* dir = fdopendir(listFd);
    if (!dir)
        Fail("bare tree: cannot list");
    std::vector<std::string> files, folders;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        (e->d_type == DT_DIR ? folders : files).push_back(e->d_name);
    }
    closedir(dir);
    for (const auto& name : files) {
        const std::string to = AsciiCase(name, upper);
        if (to != name && renameat2(dirFd, name.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) != 0)
            Fail("bare tree: cannot rename " + name);
    }
    for (const auto& name : folders) {
        const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            Fail("bare tree: cannot open " + name);
        BareTreeWalk(sub, upper);
        close(sub);
    }
}

double BareTree(const std::string& top, bool upper)
{
    const Clock::time_point start = Clock::now();
    const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot open " + top);
    BareTreeWalk(fd, upper);
    close(fd);
    return Since(start);
}

// The bare listing: opendir and readdir to the end, the names counted.
double BareReaddir(const std::string& folder, long& count)
{
    const Clock::time_point start = Clock::now();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        Fail("cannot list " + folder);
    count = 0;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            ++count;
    closedir(dir);
    return Since(start);
}

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CaseBench(const std::string& top, int count, int rounds)
{
    const Names names = MixedNames(count);
    Names lower;
    for (const auto& n : names)
        lower.push_back(ApplyNameCase(n, NameCase::Lower));
    const std::string prog = top + "/case-program", bare = top + "/case-bare", bareStat = top + "/case-bare-stat";
    MakeFiles(prog, names);
    MakeFiles(bare, names);
    MakeFiles(bareStat, names);
    sync();
    Line("case: %d files, --lower FOLDER and --undo FOLDER against renameat2(RENAME_NOREPLACE) over a copy;"
         " the undo also against statx + renameat2 (the undo's check of each file)", count);
    std::vector<double> walkRatios, undoRatios, undoStatRatios;
    for (int r = 1; r <= rounds; ++r) {
        const double bareWalk = BareRenames(bare, names, lower);
        const double progWalk = RunProgram({"--lower", prog}, "/dev/null");
        CheckHolds(prog, lower, "after the walk");
        BareRenames(bareStat, names, lower);
        const double bareUndo = BareRenames(bare, lower, names);
        const double progUndo = RunProgram({"--undo", prog}, "/dev/null");
        CheckHolds(prog, names, "after the undo");
        const double bareStatUndo = BareRenames(bareStat, lower, names, true);
        walkRatios.push_back(progWalk / bareWalk);
        undoRatios.push_back(progUndo / bareUndo);
        undoStatRatios.push_back(progUndo / bareStatUndo);
        Line("  round %d: walk: bare %6.3f s, program %6.3f s (%5.2f us/file), ratio %5.2f;"
             "  undo: bare %6.3f s, bare with statx %6.3f s, program %6.3f s, ratio %5.2f (to statx + rename %5.2f)",
             r, bareWalk, progWalk, progWalk / count * 1e6, progWalk / bareWalk, bareUndo, bareStatUndo, progUndo,
             progUndo / bareUndo, progUndo / bareStatUndo);
    }
    Line("  median ratio: walk %.2f (goal <= 1.10), undo %.2f (to statx + rename %.2f)", Median(walkRatios),
         Median(undoRatios), Median(undoStatRatios));
    RemoveTree(prog);
    RemoveTree(bare);
    RemoveTree(bareStat);
}

// folders of 100 files each, named "Folder0001/File000001.Txt".
void MakeTree(const std::string& top, int folders)
{
    if (mkdir(top.c_str(), 0755) != 0)
        Fail("cannot create " + top);
    char buf[64];
    for (int f = 0; f < folders; ++f) {
        std::snprintf(buf, sizeof buf, "/Folder%04d", f);
        Names files;
        for (int i = 0; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "File%06d.Txt", f * 100 + i);
            files.push_back(name);
        }
        MakeFiles(top + buf, files);
    }
}

void TreeBench(const std::string& top, const std::vector<int>& counts, int rounds)
{
    Line("tree: --lower/--upper --recursive TOP over folders of 100 files, against opendir/readdir + renameat2 per folder");
    for (const int folders : counts) {
        const std::string prog = top + "/tree-program", bare = top + "/tree-bare";
        MakeTree(prog, folders);
        MakeTree(bare, folders);
        sync();
        std::vector<double> ratios, perFolder;
        for (int r = 1; r <= rounds; ++r) {
            // Each round changes every name: lower, then upper, and so on.
            const bool upper = r % 2 == 0;
            const double bareTime = BareTree(bare, upper);
            const double progTime = RunProgram({upper ? "--upper" : "--lower", "--recursive", prog}, "/dev/null");
            ratios.push_back(progTime / bareTime);
            perFolder.push_back(progTime / folders);
            Line("  %4d folders round %d (%s): bare %6.3f s (%6.1f us/folder), program %6.3f s (%6.1f us/folder),"
                 " ratio %5.2f",
                 folders, r, upper ? "upper" : "lower", bareTime, bareTime / folders * 1e6, progTime,
                 progTime / folders * 1e6, progTime / bareTime);
        }
        // Same names in both trees.
        for (int f = 0; f < std::min(folders, 3); ++f) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "/Folder%04d", f);
            if (Listed(prog + buf) != Listed(bare + buf))
                Fail(std::string("the trees differ in ") + buf);
        }
        Line("  %4d folders: median ratio %.2f (goal <= 1.20), median %.1f us/folder", folders, Median(ratios),
             Median(perFolder) * 1e6);
        RemoveTree(prog);
        RemoveTree(bare);
    }
}

void DryBench(const std::string& top, int count, int rounds)
{
    const std::string folder = top + "/dry";
    Names names;
    names.reserve(std::size_t(count));
    char buf[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(buf, sizeof buf, "FILE%06d.TXT", i);
        names.push_back(buf);
    }
    const Clock::time_point made = Clock::now();
    MakeFiles(folder, names);
    Line("dry: %d names made in %.1f s; --lower --dry-run FOLDER against opendir/readdir, cache warm", count,
         Since(made));
    names = Names();
    long listed = 0;
    BareReaddir(folder, listed); // warms the cache
    if (listed != count)
        Fail("the folder holds other names");
    const std::string outFile = top + "/dry-out.txt";
    std::vector<double> nullRatios, fileRatios;
    for (int r = 1; r <= rounds; ++r) {
        const double bare1 = BareReaddir(folder, listed);
        const double toNull = RunProgram({"--lower", "--dry-run", folder}, "/dev/null");
        const double bare2 = BareReaddir(folder, listed);
        const double toFile = RunProgram({"--lower", "--dry-run", folder}, outFile);
        struct stat st {};
        stat(outFile.c_str(), &st);
        nullRatios.push_back(toNull / bare1);
        fileRatios.push_back(toFile / bare2);
        Line("  round %d: readdir %6.3f s, program > /dev/null %6.3f s (ratio %5.2f); readdir %6.3f s,"
             " program > file %6.3f s (ratio %5.2f, %lld bytes)",
             r, bare1, toNull, toNull / bare1, bare2, toFile, toFile / bare2, (long long)st.st_size);
    }
    Line("  median ratio: > /dev/null %.2f, > file %.2f (goal < 2)", Median(nullRatios), Median(fileRatios));
    // The dry run changed nothing.
    if (Listed(folder).size() != std::size_t(count))
        Fail("the dry run changed the folder");
    RemoveTree(folder);
    unlink(outFile.c_str());
}

} // namespace

// cli_bench PROGRAM FOLDER [case|tree|dry ...]
int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: cli_bench PROGRAM FOLDER [case|tree|dry]...");
    g_program = argv[1];
    const std::string base = argv[2];
    std::vector<std::string> parts;
    for (int i = 3; i < argc; ++i)
        parts.push_back(argv[i]);
    if (parts.empty())
        parts = {"case", "tree", "dry"};
    const int rounds = std::getenv("ROUNDS") ? std::atoi(std::getenv("ROUNDS")) : 5;
    const int caseCount = std::getenv("CASE_FILES") ? std::atoi(std::getenv("CASE_FILES")) : 100000;
    const int dryCount = std::getenv("DRY_NAMES") ? std::atoi(std::getenv("DRY_NAMES")) : 1000000;
    std::string pattern = base + "/korvalo-cli-bench-XXXXXX";
    if (!mkdtemp(pattern.data()))
        Fail("cannot create a folder in " + base);
    const std::string top = pattern;
    for (const auto& part : parts) {
        // Each part starts with an empty history: a command reads every
        // plan's head at its start (which prunes), and a recursive walk
        // leaves a plan per folder.
        g_state = top + "/state-" + part;
        mkdir(g_state.c_str(), 0755);
        if (part == "case")
            CaseBench(top, caseCount, rounds);
        else if (part == "tree")
            TreeBench(top, {250, 500, 1000}, rounds);
        else if (part == "dry")
            DryBench(top, dryCount, rounds);
        else
            Fail("no such part: " + part);
    }
    RemoveTree(top);
    return 0;
}
