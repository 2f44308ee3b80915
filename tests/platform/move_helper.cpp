// Runs one move in a process of its own, so that a test can kill it at any
// system call: "move_helper OLD NEW" exits 0 when the move succeeded.
#include "FileServices.h"

#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    // A call seen nowhere else: the test counts the system calls of the move from here.
    ::syscall(SYS_getppid);
    return MoveFileNoReplace(argv[1], argv[2]) ? 0 : 1;
}
