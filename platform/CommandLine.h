#pragma once
// What the program takes from its command line. Qt is given none of it (see
// TApplication), so an argument such as "-reverse" or "-style" is the
// program's own.
#include <optional>
#include <string>
#include <vector>

// The folder to open among the arguments after the program's name, as given:
// the first argument, not counting the first "--", which ends the options.
// The program has no options of its own yet, so any other argument, even one
// that starts with "-", names a folder. Arguments after the folder are
// ignored with a line on stderr.
std::optional<std::string> FolderOperand(const std::vector<std::string>& arguments);
