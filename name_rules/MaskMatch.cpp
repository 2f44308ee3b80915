#include "MaskMatch.h"

#include "name_rules/__Str.h"
#include "name_rules/Utf8.h"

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

// Reads one character at p and moves p past it; a byte that does not start
// a valid sequence is a raw byte of its own.
inline char32_t NextChar(const unsigned char*& p, const unsigned char* end)
{
    char32_t c = 0;
    if (const std::size_t len = DecodeUtf8(p, end, c)) {
        p += len;
        return c;
    }
    return kRawByte | *p++;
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

// True when name starts with the characters of literal (letters without
// regard to case, "*" and "?" as themselves); end gets the name position after them.
bool MatchLiteralPrefix(const std::string& name, const std::string& literal, std::size_t& end)
{
    const auto* const nBegin = reinterpret_cast<const unsigned char*>(name.data());
    const auto* n = nBegin;
    const auto* const nEnd = n + name.size();
    const auto* l = reinterpret_cast<const unsigned char*>(literal.data());
    const auto* const lEnd = l + literal.size();
    while (l < lEnd) {
        if (n == nEnd)
            return false;
        const char32_t nc = NextChar(n, nEnd);
        const char32_t lc = NextChar(l, lEnd);
        if (nc != lc && Folded(nc) != Folded(lc))
            return false;
    }
    end = static_cast<std::size_t>(n - nBegin);
    return true;
}

} // namespace

std::uint64_t LiteralKey(std::string_view text)
{
    // FNV-1a over the folded characters.
    std::uint64_t key = 0xcbf29ce484222325ULL;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        key ^= Folded(NextChar(p, end));
        key *= 0x100000001b3ULL;
    }
    return key;
}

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

bool MatchLiteralThenPart(const std::string& name, const std::string& literal, const std::string& part)
{
    std::size_t rest = 0;
    if (!MatchLiteralPrefix(name, literal, rest))
        return false;
    const std::string tail = name.substr(rest);
    if (part.empty())
        return tail.empty();
    if (MatchPattern(tail, part.data(), part.size()))
        return true;
    // As in MatchMaskPart: a trailing ".*" also stands for no extension at all.
    const std::size_t partLen = part.size();
    return partLen >= 2 && part.compare(partLen - 2, 2, ".*") == 0 && name.find('.') == std::string::npos
        && MatchPattern(tail, part.data(), partLen - 2);
}
