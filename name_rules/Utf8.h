#pragma once
// The program's one UTF-8 reader and writer. Header-only so that the mask
// matcher and the file list's fill, which run over every name of a folder,
// can have it inlined.
#include <cstddef>
#include <string>

// Reads the character that starts at p (p < end): returns its length in
// bytes and its value in c, or 0 when the byte at p does not start a valid
// sequence. Strict: overlong forms, surrogates and values above U+10FFFF are
// invalid, as is a sequence cut short by end. With surrogates set, a lone
// surrogate (ED A0-BF xx) reads as itself: the generalised UTF-8 (WTF-8) in
// which Windows names that hold one are kept.
inline std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& c, bool surrogates = false)
{
    const unsigned char b = *p;
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // The second byte's range carries the strictness: it excludes the
    // overlong forms, the surrogates and anything above U+10FFFF.
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t value;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        value = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED && !surrogates)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        value = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < len || p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    c = value;
    return len;
}

// Appends c (at most U+10FFFF) in its shortest form; a surrogate is written
// as the three bytes of its generalised form.
inline void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
