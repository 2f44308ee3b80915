#pragma once
// Bytes as lower-case hex digits, for names written into text records.
#include <string>
#include <string_view>

bool IsHex(std::string_view s);
std::string Hex(std::string_view bytes);
// False, with out unspecified, for anything but pairs of lower-case hex digits.
bool Unhex(std::string_view hex, std::string& out);
