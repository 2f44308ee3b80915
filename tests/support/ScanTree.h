#pragma once
// What a folder holds, to compare before and after a move: each entry's name
// (relative, "/" between levels) maps to its content, "<dir>" for a folder.
#include <map>
#include <string>

using Tree = std::map<std::string, std::string>;

// POSIX: the folder and one level below; a symbolic link maps to "-> target",
// an unreadable file to "<unreadable>"; hidden entries are included, so a
// left-over placeholder or temporary name shows up, and a lost+found at the
// top is left out. Windows: every level, made with the wide calls so the
// names are exactly those Windows holds; a file maps to its first 256 bytes.
Tree ScanTree(const std::string& root);
