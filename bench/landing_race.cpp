// Another program writing to a file's new name (or renaming its own file
// onto it) while the file lands there, on a volume without an atomic
// no-replace rename (FUSE exFAT): how often the other program's bytes are
// lost, and where in the move its start was.
// Usage: landing_race FOLDER [tries] [append|truncate|rename]...
#include "platform/FileServices.h"
#include "platform/OpenFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "landing_race: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void WriteFile(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        Fail("cannot write " + path);
    ::close(fd);
}

std::string ReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string content;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        content.append(buf, std::size_t(n));
    ::close(fd);
    return content;
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = d ? ::readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    if (d)
        ::closedir(d);
    return names;
}

void RemoveFolder(const std::string& dir)
{
    for (const auto& name : Entries(dir))
        ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

enum class Action { Append, Truncate, Rename };

const char* ActionName(Action action)
{
    switch (action) {
    case Action::Append:
        return "append (>>)";
    case Action::Truncate:
        return "truncate (>)";
    case Action::Rename:
        return "rename onto";
    }
    return "";
}

// The other program: told a delay and a folder, it waits that long, then
// opens the new name there (creating it where missing), writes a record of
// its own and closes it, as `echo ... >> name` or `> name` would; or renames
// its own file holding the record onto the new name.
class Writer {
public:
    Writer(const std::string& root, const std::string& newName, Action action)
    {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
            Fail("pipe");
        m_pid = ::fork();
        if (m_pid < 0)
            Fail("fork");
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            Serve(root, newName, action, toChild[0], toParent[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_command = toChild[1];
        m_reply = toParent[0];
    }
    ~Writer()
    {
        ::close(m_command);
        ::close(m_reply);
        ::waitpid(m_pid, nullptr, 0);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Go(int delayUs, int index)
    {
        const int command[2] = {delayUs, index};
        if (::write(m_command, command, sizeof command) != sizeof command)
            Fail("cannot reach the writer");
    }
    bool Done()
    {
        char done = 0;
        return ::read(m_reply, &done, 1) == 1 && done == 1;
    }

    static std::string Record(int index) { return "theirs " + std::to_string(index) + "\n"; }
    static constexpr const char* kTheirs = "theirs.tmp";

private:
    static void Serve(const std::string& root, const std::string& newName, Action action, int command, int reply)
    {
        int order[2] = {};
        while (::read(command, order, sizeof order) == sizeof order) {
            const auto start = Clock::now();
            while (MicrosSince(start) < order[0]) {
            }
            const std::string dir = root + "/t" + std::to_string(order[1]) + "/";
            const std::string record = Record(order[1]);
            bool ok = false;
            if (action == Action::Rename) {
                ok = ::rename((dir + kTheirs).c_str(), (dir + newName).c_str()) == 0;
            } else {
                const int fd = ::open((dir + newName).c_str(),
                                      O_WRONLY | O_CREAT | O_CLOEXEC | (action == Action::Append ? O_APPEND : O_TRUNC),
                                      0644);
                ok = fd >= 0 && ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
                if (fd >= 0)
                    ::close(fd);
            }
            const char done = ok ? 1 : 0;
            if (::write(reply, &done, 1) != 1)
                return;
        }
    }

    pid_t m_pid = -1;
    int m_command = -1;
    int m_reply = -1;
};

const std::string kOld = "IMG_0001.JPG";
const std::string kNew = "IMG_0001.jpeg";

// One fresh subfolder per move: FUSE exFAT mixes names up when one is made
// again while the kernel still remembers it as missing.
std::string Fixture(const std::string& root, int index, Action action = Action::Append)
{
    const std::string sub = root + "/t" + std::to_string(index);
    if (::mkdir(sub.c_str(), 0755) != 0)
        Fail("cannot create " + sub);
    WriteFile(sub + "/" + kOld, "ours");
    if (action == Action::Rename)
        WriteFile(sub + "/" + Writer::kTheirs, Writer::Record(index));
    return sub;
}

// The mean time of a move of one file inside a held folder, in microseconds.
double MoveTime(const std::string& root, int& index)
{
    const int moves = 20;
    double total = 0;
    for (int i = 0; i < moves; ++i) {
        const std::string sub = Fixture(root, index++);
        const OpenFolder folder(sub);
        const auto start = Clock::now();
        if (!MoveFileNoReplaceAt(folder, kOld, kNew))
            Fail("a move without a writer failed");
        total += MicrosSince(start);
        RemoveFolder(sub);
    }
    return total / moves;
}

void Race(const std::string& root, int tries, Action action, double moveUs, int& index)
{
    Writer writer(root, kNew, action);
    // The writer's start is spread evenly from our move's start to a little
    // past its end; the buckets show where in the move its bytes were lost.
    const int spanUs = std::max(50, int(moveUs * 1.2));
    const int buckets = 12;
    std::vector<int> lostAt(buckets, 0), triedAt(buckets, 0);
    int wrote = 0, moved = 0, lost = 0, lostMoved = 0, keptBack = 0, parked = 0;
    std::vector<std::string> examples;
    std::mt19937 random(7);
    for (int i = 0; i < tries; ++i) {
        const int at = index++;
        const std::string sub = Fixture(root, at, action);
        const int delay = int(random() % unsigned(spanUs));
        MoveResult result;
        {
            const OpenFolder folder(sub);
            writer.Go(delay, at);
            result = MoveFileNoReplaceAt(folder, kOld, kNew);
        }
        const bool theirs = writer.Done();
        RecoverMoves(sub);
        wrote += theirs;
        moved += result.Moved();
        parked += !result.parkedAs.empty();
        const int bucket = std::min(buckets - 1, delay * buckets / spanUs);
        triedAt[std::size_t(bucket)]++;
        bool found = false;
        for (const auto& name : Entries(sub))
            found = found || ReadFile(sub + "/" + name).find(Writer::Record(at)) != std::string::npos;
        if (theirs && !found) {
            ++lost;
            lostMoved += result.Moved();
            lostAt[std::size_t(bucket)]++;
            if (examples.size() < 3) {
                std::string example = "  lost at " + std::to_string(delay) + " us (moved " + std::to_string(result.Moved())
                    + ", errno " + std::to_string(result.error) + "):";
                for (const auto& name : Entries(sub))
                    example += " " + name + " = \"" + ReadFile(sub + "/" + name) + "\"";
                examples.push_back(example);
            }
        }
        // Our move gave way: their bytes under the new name, ours back under the old one.
        if (theirs && !result.Moved() && ReadFile(sub + "/" + kNew) == Writer::Record(at)
            && ReadFile(sub + "/" + kOld) == "ours")
            ++keptBack;
        RemoveFolder(sub);
    }
    std::printf("%s, %d tries, writer's start spread over %d us: it wrote %d times, we moved %d times; "
                "its bytes lost %d times (%d of them with our move reported done); "
                "ours back under its old name and theirs under the new one %d times; ours left parked %d times\n",
                ActionName(action), tries, spanUs, wrote, moved, lost, lostMoved, keptBack, parked);
    std::printf("  lost / tries by writer's start, %d us steps:", spanUs / buckets);
    for (int b = 0; b < buckets; ++b)
        std::printf(" %d/%d", lostAt[std::size_t(b)], triedAt[std::size_t(b)]);
    std::printf("\n");
    for (const auto& example : examples)
        std::printf("%s\n", example.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: landing_race FOLDER [tries] [append|truncate|rename]...\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int tries = argc > 2 ? std::atoi(argv[2]) : 400;
    std::vector<Action> actions;
    for (int i = 3; i < argc; ++i)
        actions.push_back(std::strcmp(argv[i], "append") == 0 ? Action::Append
                          : std::strcmp(argv[i], "rename") == 0 ? Action::Rename
                                                                 : Action::Truncate);
    if (actions.empty())
        actions = {Action::Append, Action::Truncate, Action::Rename};
    // The move journal of this run stays out of the user's own.
    char state[] = "/tmp/landing_race.XXXXXX";
    if (!::mkdtemp(state))
        Fail("mkdtemp");
    ::setenv("XDG_STATE_HOME", state, 1);

    const std::string root = folder + "/landing_race." + std::to_string(::getpid());
    if (::mkdir(root.c_str(), 0755) != 0)
        Fail("cannot create " + root);
    int index = 0;
    const double moveUs = MoveTime(root, index);
    std::printf("landing_race in %s: a move alone takes %.0f us (mean of 20)\n", folder.c_str(), moveUs);
    for (const Action action : actions)
        Race(root, tries, action, moveUs, index);
    RemoveFolder(root);
    std::filesystem::remove_all(state);
    return 0;
}
