#include "MaskMatch.h"

#include "__Str.h"

#include <cstring>

std::vector<std::string> SplitMask(const std::string& mask)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto semi = mask.find(';', start);
        if (semi == std::string::npos) {
            parts.emplace_back(mask, start);
            return parts;
        }
        parts.emplace_back(mask, start, semi - start);
        start = semi + 1;
    }
}

bool HasWildcards(const std::string& part)
{
    return part.find_first_of("*?") != std::string::npos;
}

namespace {

// A byte that does not start a valid UTF-8 sequence is a character of its
// own; it gets a value outside Unicode so that it only ever equals itself.
constexpr char32_t kRawByte = 0x110000;

// Reads one character at p and moves p past it. Same strictness as
// IsValidUtf8: overlongs, surrogates and values above U+10FFFF are raw bytes.
char32_t NextChar(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        ++p;
        return kRawByte | b;
    }
    if (static_cast<std::size_t>(end - p) < len || p[1] < lo || p[1] > hi) {
        ++p;
        return kRawByte | b;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            ++p;
            return kRawByte | b;
        }
        c = (c << 6) | (p[k] & 0x3F);
    }
    p += len;
    return c;
}

char32_t Folded(char32_t c)
{
    LoCaseRus(c);
    return c;
}

bool MatchPattern(const std::string& name, const char* pattern, std::size_t partLen)
{
    const auto* n = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const nEnd = n + name.size();
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    const auto* const pEnd = p + partLen;

    // Greedy match with one back-track point: the latest "*" and the name
    // position it currently absorbs up to. Linear for the usual "*.ext".
    const unsigned char* starP = nullptr;
    const unsigned char* starN = nullptr;
    while (n < nEnd) {
        if (p < pEnd && *p == '*') {
            while (p < pEnd && *p == '*')
                ++p;
            if (p == pEnd)
                return true;
            starP = p;
            starN = n;
            continue;
        }
        if (p < pEnd) {
            const unsigned char* nNext = n;
            const unsigned char* pNext = p;
            const char32_t nc = NextChar(nNext, nEnd);
            const char32_t pc = NextChar(pNext, pEnd);
            if (pc == U'?' || nc == pc || Folded(nc) == Folded(pc)) {
                n = nNext;
                p = pNext;
                continue;
            }
        }
        if (!starP)
            return false;
        NextChar(starN, nEnd);
        n = starN;
        p = starP;
    }
    while (p < pEnd && *p == '*')
        ++p;
    return p == pEnd;
}

} // namespace

bool MatchMaskPart(const std::string& name, const std::string& part)
{
    const std::size_t partLen = part.size();
    if (partLen == 0)
        return false;
    if ((partLen == 1 && part[0] == '*') || (partLen == 3 && std::memcmp(part.data(), "*.*", 3) == 0))
        return true;
    if (MatchPattern(name, part.data(), partLen))
        return true;
    // A trailing ".*" also stands for "no extension at all", as in "*.*":
    // "report.*" finds "report".
    return partLen >= 2 && part.compare(partLen - 2, 2, ".*") == 0
        && name.find('.') == std::string::npos
        && MatchPattern(name, part.data(), partLen - 2);
}
