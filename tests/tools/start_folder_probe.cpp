// Prints the folder both pages would start on, by the program's own start-up
// rule, for a program file at this file's place.
#include "platform/ProgramInfo.h"

#include <cstdio>

int main()
{
    InitProgramDir();
    std::fputs(StartFolder(ProgramDir).c_str(), stdout);
    return 0;
}
