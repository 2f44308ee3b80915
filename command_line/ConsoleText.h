#pragma once
// Text for a terminal, one line per thing told.
#include <QString>

#include <string>
#include <string_view>

// A name or path as the window shows it (a name that is not UTF-8 read as
// Windows-1251), with control characters written as escapes ("\n", "\t",
// "\x1b"; a backslash as "\\"), so that no name breaks a line or drives
// the terminal.
std::string PrintableName(std::string_view bytes);

// A folder path as PrintableName makes it, with the system's separators.
std::string PrintablePath(std::string_view path);

// A message of the window's made one line: line breaks become spaces and
// other control characters escapes. The names in it are decoded already.
std::string OneLine(const QString& text);
