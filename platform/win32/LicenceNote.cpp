#include "platform/LicenceNote.h"

// The zip and the installer put both files beside Korvalo.exe.
std::string LicenceNote()
{
    return "Лицензии: LICENSE.txt, THIRD-PARTY.txt";
}
