#pragma once
// Turning name bytes into text for display only; paths are always built from the bytes.
#include <string>

bool IsValidUtf8(const std::string& bytes);
// Windows-1251 bytes -> UTF-8.
std::string Cp1251ToUtf8(const std::string& bytes);
// UTF-8 names as they are; anything else read as Windows-1251.
std::string DisplayNameUtf8(const std::string& bytes);
