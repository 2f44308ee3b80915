#pragma once
#include "tests/support/MakeFile.h"

#include <QMetaType>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
Q_DECLARE_METATYPE(Names)

// Fixture folders made with POSIX calls, so names keep their exact bytes.
void MakeFiles(const std::string& folder, const Names& names);
void MakeFolder(const std::string& folder, const std::string& name);
// Names of the ordinary files, byte-sorted.
std::vector<std::string> FileNames(const std::string& folder);
Names Sorted(Names names);
// Removes everything inside folder with POSIX calls: Qt's own removal skips
// names that are not valid UTF-8 and would leave the folder behind.
void EmptyFolder(const std::string& folder);
// What MakeFile wrote: the name the file was created with.
std::string FileContent(const std::string& folder, const std::string& name);
