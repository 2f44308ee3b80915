#pragma once
// The state folder opened for the *at() calls, made if missing; -1 (errno
// set) when it cannot be made, is not a folder, or is not this user's.
int OpenStateFolder();
// The same for a sub folder of it.
int OpenStateSubFolder(const char* sub);
