#include "__Str.h"

#include "name_rules/NameDecoding.h"

// Names reach us as UTF-8. A name that is not valid UTF-8 (typically an old
// Windows-1251 name copied onto a Linux disk) is shown as Windows-1251, so it
// changes case by the Windows-1251 byte pairs: exactly the letters the user
// sees change. In a valid name every case pair has the same UTF-8 length, so
// the byte length of a name never changes either way.

void DelRightSpaces(std::string& s)
{
    const auto last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
}

void DelLeftSpaces(std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
}

void DelSpaces(std::string& s)
{
    DelRightSpaces(s);
    DelLeftSpaces(s);
}

void UpCaseRus(char32_t& c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'\u0430' && c <= U'\u044F'))
        c -= 0x20;
    else if (c == U'\u0451')
        c = U'\u0401';
}

void LoCaseRus(char32_t& c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042F'))
        c += 0x20;
    else if (c == U'\u0401')
        c = U'\u0451';
}

unsigned char UpCaseCp1251(unsigned char b)
{
    if ((b >= 'a' && b <= 'z') || b >= 0xE0)
        return static_cast<unsigned char>(b - 0x20);
    return b == 0xB8 ? 0xA8 : b;
}

unsigned char LoCaseCp1251(unsigned char b)
{
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
        return static_cast<unsigned char>(b + 0x20);
    return b == 0xA8 ? 0xB8 : b;
}

namespace {

// In valid UTF-8, 0xD0 and 0xD1 are always lead bytes of two-byte sequences,
// and a continuation byte is never an ASCII letter, so one byte scan suffices.
//   а-п U+0430-043F = D0 B0-BF   А-П U+0410-041F = D0 90-9F
//   р-я U+0440-044F = D1 80-8F   Р-Я U+0420-042F = D0 A0-AF
//   ё   U+0451      = D1 91      Ё   U+0401      = D0 81
void UpperValidUtf8(std::string& s)
{
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 'a' && b <= 'z') {
            s[i] = static_cast<char>(b - 0x20);
        } else if ((b == 0xD0 || b == 0xD1) && i + 1 < n) {
            const auto t = static_cast<unsigned char>(s[i + 1]);
            if (b == 0xD0 && t >= 0xB0 && t <= 0xBF) {
                s[i + 1] = static_cast<char>(t - 0x20);
            } else if (b == 0xD1 && t >= 0x80 && t <= 0x8F) {
                s[i] = static_cast<char>(0xD0);
                s[i + 1] = static_cast<char>(t + 0x20);
            } else if (b == 0xD1 && t == 0x91) {
                s[i] = static_cast<char>(0xD0);
                s[i + 1] = static_cast<char>(0x81);
            }
            ++i;
        }
    }
}

void LowerValidUtf8(std::string& s)
{
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 'A' && b <= 'Z') {
            s[i] = static_cast<char>(b + 0x20);
        } else if (b == 0xD0 && i + 1 < n) {
            const auto t = static_cast<unsigned char>(s[i + 1]);
            if (t >= 0x90 && t <= 0x9F) {
                s[i + 1] = static_cast<char>(t + 0x20);
            } else if (t >= 0xA0 && t <= 0xAF) {
                s[i] = static_cast<char>(0xD1);
                s[i + 1] = static_cast<char>(t - 0x20);
            } else if (t == 0x81) {
                s[i] = static_cast<char>(0xD1);
                s[i + 1] = static_cast<char>(0x91);
            }
            ++i;
        }
    }
}

void UpperCp1251(std::string& s)
{
    for (char& ch : s)
        ch = static_cast<char>(UpCaseCp1251(static_cast<unsigned char>(ch)));
}

void LowerCp1251(std::string& s)
{
    for (char& ch : s)
        ch = static_cast<char>(LoCaseCp1251(static_cast<unsigned char>(ch)));
}

} // namespace

void UpperRus(std::string& s)
{
    if (IsValidUtf8(s))
        UpperValidUtf8(s);
    else
        UpperCp1251(s);
}

void LowerRus(std::string& s)
{
    if (IsValidUtf8(s))
        LowerValidUtf8(s);
    else
        LowerCp1251(s);
}
