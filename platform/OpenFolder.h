#pragma once
#include "platform/FolderIdentity.h"
#include "platform/VolumeFacts.h"

// An open folder: the *at() calls work relative to it, so a path is resolved
// once and every step acts on the same folder. Its identity and its volume's
// name rules are read at opening, so that a walk's moves inside it cost the
// rename alone.
// Its members differ per system: the class is in posix/OpenFolderSystem.h or
// win32/OpenFolderSystem.h, whichever side the build takes.
#include "OpenFolderSystem.h"
