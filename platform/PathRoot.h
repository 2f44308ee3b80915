#pragma once
// Where absolute paths begin: the one root "/" on Linux, a drive's root or a
// share on Windows.
#include <string>
#include <string_view>

// The root that an absolute path starts from, with its trailing "/": "/" on
// Linux; "c:/" or "//server/share/" on Windows. Empty for a relative path.
std::string PathRoot(std::string_view path);

// The process's current folder, "/" separated; a root when it cannot be had.
std::string CurrentFolder();
