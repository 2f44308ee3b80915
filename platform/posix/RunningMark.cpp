#include "platform/RunningMark.h"

// Debian's package manager replaces a running program safely: nothing to mark.
void HoldRunningMark()
{
}
