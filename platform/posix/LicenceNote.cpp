#include "platform/LicenceNote.h"

// The Debian package's copyright file; Qt comes with its own packages.
std::string LicenceNote()
{
    return "Лицензия: /usr/share/doc/korvalo/copyright";
}
