/*
 * Makes one decision for the whole name: if it decodes as UTF-8 from end to end it is kept,
 * otherwise every byte is mapped through Windows-1251 and re-encoded, so a single bad byte changes
 * how the rest is read.
 */
#include "NameDecoding.h"

#include "name_rules/Utf8.h"

#include <cstdint>

bool IsValidUtf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    // An empty name never enters the loop and counts as valid.
    while (p < end) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(p, end, c);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

namespace {

// 0x80-0xBF of Windows-1251; 0x98 is unassigned and shown as U+FFFD.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t Cp1251CodePoint(unsigned char b)
{
    if (b < 0x80)
        return b;
    // 0xC0-0xFF run in Unicode order from U+0410 to U+044F, so an offset is enough: 0xE0 gives
    // U+0430.
    if (b >= 0xC0)
        return U'\u0410' + (b - 0xC0);
    return kCp1251High[b - 0x80];
}

} // namespace

std::string Cp1251ToUtf8(const std::string& bytes)
{
    std::string out;
    // An estimate, not a limit: Cyrillic letters take two bytes, but U+20AC takes three.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes)
        AppendUtf8(out, Cp1251CodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string DisplayNameUtf8(const std::string& bytes)
{
    return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}
