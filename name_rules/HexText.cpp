/*
 * Turns bytes into pairs of lower-case hex digits and back; decoding accepts just the form that
 * encoding produces, so a round trip restores the bytes exactly.
 */
#include "HexText.h"

bool IsHex(std::string_view s)
{
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative, and shifting it uncast would
        // index before digits.
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool Unhex(std::string_view hex, std::string& out)
{
    if (hex.size() % 2 != 0 || !IsHex(hex))
        return false;
    out.clear();
    out.reserve(hex.size() / 2);
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    return true;
}
