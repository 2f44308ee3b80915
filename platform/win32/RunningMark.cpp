#include "platform/RunningMark.h"

#include <windows.h>

void HoldRunningMark()
{
    // A named mutex, held until the process ends: the system drops it then,
    // even after a crash. The installer looks for either name: the global one
    // also finds a copy that another signed-in user runs, the session's own
    // one still works where the global namespace is refused. A failure only
    // means that the installer cannot see this copy; the program goes on.
    // The handles are left open on purpose.
    CreateMutexW(nullptr, FALSE, L"Global\\KorvaloRunning");
    CreateMutexW(nullptr, FALSE, L"Local\\KorvaloRunning");
}
