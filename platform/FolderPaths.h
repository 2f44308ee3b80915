#pragma once
// Paths as the program writes them: parts between "/", from a root that
// PathRoot tells.
#include <string>
#include <string_view>

// An absolute path without empty, "." and ".." parts and without a trailing
// "/" (except "/" itself); a relative path is taken inside base.
std::string NormalizeFolder(const std::string& path, const std::string& base);

// True when path is folder or lies inside it (whole parts compared).
bool PathIsUnder(const std::string& path, const std::string& folder);

std::string JoinPath(const std::string& folder, std::string_view name);
