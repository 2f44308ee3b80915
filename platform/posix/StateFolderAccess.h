#pragma once
#include <string_view>

// The state folder opened for the *at() calls, made if missing; -1 (errno
// set) when it cannot be made, is not a folder, or is not this user's.
int OpenStateFolder();
// The same for a sub folder of it.
int OpenStateSubFolder(const char* sub);
// Writes all of text, going on after interruptions; false (errno set) on failure.
bool WriteAll(int fd, std::string_view text);
