#pragma once
#include <string>

// One line for the About box that names the files with the program's licence
// and the licences of the libraries built into it, where this system's
// package puts them (UTF-8).
std::string LicenceNote();
