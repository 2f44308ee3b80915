#pragma once
#include <string>
#include <vector>

// Fixture folders made with POSIX calls, so names keep their exact bytes.
void MakeFile(const std::string& folder, const std::string& name);
void MakeFolder(const std::string& folder, const std::string& name);
// Names of the ordinary files, byte-sorted.
std::vector<std::string> FileNames(const std::string& folder);
// What MakeFile wrote: the name the file was created with.
std::string FileContent(const std::string& folder, const std::string& name);
