#pragma once
// Paths as the program writes them: parts between "/", from a root that
// PathRoot tells; and names and paths as the program shows them.
#include <QString>

#include <string>
#include <string_view>

// An absolute path without empty, "." and ".." parts and without a trailing
// "/" (except "/" itself); a relative path is taken inside base.
std::string NormalizeFolder(const std::string& path, const std::string& base);

// True when path is folder or lies inside it (whole parts compared).
bool PathIsUnder(const std::string& path, const std::string& folder);

std::string JoinPath(const std::string& folder, std::string_view name);

// A name or path for display: UTF-8 as it is, anything else read as
// Windows-1251. The bytes on disk stay as they are.
QString DisplayText(std::string_view name);
