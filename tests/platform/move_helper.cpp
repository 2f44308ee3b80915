// Runs one move in a process of its own, so that a test can kill it at any
// system call: "move_helper OLD NEW" exits 0 when the move succeeded. With
// "--held" first, the folder is opened before the move and the move made
// inside it, as a renaming walk makes it. A failed move prints its error.
// With "--no-lease" before all that, SIGURG has a handler, so that no
// placeholder is leased (a lease's break would signal it): the checks a
// volume gets where the user does not own its files.
#include "platform/FileServices.h"
#include "platform/OpenFolder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

static int Outcome(const MoveResult& result)
{
    if (result)
        return 0;
    std::printf("%d\n", result.error);
    return 1;
}

static void IgnoreUrgent(int) {}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--no-lease") == 0) {
        std::signal(SIGURG, IgnoreUrgent);
        --argc;
        ++argv;
    }
    // "--walk DIR N": a walk's moves IMG_<i>.JPG -> IMG_<i>.jpeg inside the
    // held folder, printing 1 or 0 for each as it ends; with "--fds" after
    // that, then a line with the count of descriptors the process has open.
    const bool countFds = argc == 5 && std::strcmp(argv[4], "--fds") == 0;
    if ((argc == 4 || countFds) && std::strcmp(argv[1], "--walk") == 0) {
        const OpenFolder folder(argv[2]);
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            const std::string stem = "IMG_" + std::to_string(i);
            const bool moved = MoveFileNoReplaceAt(folder, stem + ".JPG", stem + ".jpeg").Moved();
            std::putchar(moved ? '1' : '0');
        }
        if (countFds) {
            int open = 0;
            if (DIR* fds = ::opendir("/proc/self/fd")) {
                while (const dirent* entry = ::readdir(fds))
                    open += entry->d_name[0] != '.';
                ::closedir(fds);
                --open; // the listing's own
            }
            std::printf("\n%d", open);
        }
        std::fflush(stdout);
        return 0;
    }
    const bool held = argc == 4 && std::strcmp(argv[1], "--held") == 0;
    if (argc != (held ? 4 : 3))
        return 2;
    const std::string from = argv[held ? 2 : 1];
    const std::string to = argv[held ? 3 : 2];
    if (!held) {
        // A call seen nowhere else: the test counts the system calls of the move from here.
        ::syscall(SYS_getppid);
        return Outcome(MoveFileNoReplace(from, to));
    }
    const auto slash = from.rfind('/');
    if (slash == std::string::npos || to.compare(0, slash + 1, from, 0, slash + 1) != 0)
        return 2;
    const OpenFolder folder(from.substr(0, slash + 1));
    ::syscall(SYS_getppid);
    return Outcome(MoveFileNoReplaceAt(folder, from.substr(slash + 1), to.substr(slash + 1)));
}
