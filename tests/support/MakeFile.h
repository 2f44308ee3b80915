#pragma once
// New files for test fixtures, made with the system's own calls (POSIX; the
// wide calls on Windows) so that a name keeps its exact bytes. The file must
// not exist yet.
#include <string>

// An empty file at path; a failure fails the running test, so call it from a
// test function. POSIX only.
void MakeFile(const std::string& path);

// folder/name holding its own name, which tells the files apart after a
// rename. A failure throws std::runtime_error, so helper programs and
// fixtures outside a test function can use it too.
void MakeFile(const std::string& folder, const std::string& name);
