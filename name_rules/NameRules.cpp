#include "NameRules.h"

#include "name_rules/__Str.h"
#include "name_rules/NameDecoding.h"

namespace {

// Raises the first character of an already lowered name: a UTF-8 letter in
// a valid name, the first byte by the Windows-1251 pairs in any other.
void RaiseFirstCharacter(std::string& s, bool cp1251)
{
    if (s.empty())
        return;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 >= 'a' && b0 <= 'z') {
        s[0] = static_cast<char>(b0 - 0x20);
        return;
    }
    if (b0 < 0x80)
        return;
    if (cp1251) {
        s[0] = static_cast<char>(UpCaseCp1251(b0));
        return;
    }
    if ((b0 == 0xD0 || b0 == 0xD1) && s.size() >= 2) {
        std::string first = s.substr(0, 2);
        UpperRus(first);
        s.replace(0, 2, first);
    }
}

} // namespace

std::string ApplyNameCase(const std::string& name, NameCase mode)
{
    std::string result = name;
    switch (mode) {
    case NameCase::Lower:
        LowerRus(result);
        break;
    case NameCase::Upper:
        UpperRus(result);
        break;
    case NameCase::FirstCapital:
        // Decided on the name as it came: lowering a Windows-1251 name can
        // make bytes that happen to read as UTF-8.
        LowerRus(result);
        RaiseFirstCharacter(result, !IsValidUtf8(name));
        break;
    }
    return result;
}

std::string FoldNameCase(std::string name)
{
    LowerRus(name);
    return name;
}

bool CaseChangeKeepsLetters(const std::string& oldName, const std::string& newName)
{
    return oldName == newName || IsValidUtf8(oldName) || !IsValidUtf8(newName);
}

std::string NormalizeExt(const std::string& text)
{
    std::string ext = text;
    DelSpaces(ext);
    if (!ext.empty() && ext[0] != '.')
        ext.insert(ext.begin(), '.');
    return ext;
}

std::string ReplaceExt(const std::string& name, const std::string& ext)
{
    const auto delim = name.find_last_of(".\\:");
    if (delim != std::string::npos && name[delim] == '.')
        return name.substr(0, delim) + ext;
    return name + ext;
}

std::string AsideName(const std::string& name, int n)
{
    const std::string mark = " (" + std::to_string(n) + ")";
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
}

bool IsAsideName(std::string_view name, const std::string& of)
{
    for (int n = 2; n <= AsideNamesMost; ++n)
        if (name == AsideName(of, n))
            return true;
    return false;
}

std::string FolderPrefix(const std::string& folder)
{
    if (!folder.empty() && folder.back() != '/')
        return folder + '/';
    return folder;
}

bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

bool IsWindowsFriendlyName(std::string_view name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ' || name.find(':') != std::string_view::npos)
        return false;
    // The device names take the part before the first dot, trailing spaces
    // left out, in any case.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    std::string upper(stem);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return false;
    if (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)
        return true;
    const std::string_view number = std::string_view(upper).substr(3);
    // The superscript digits ¹ ² ³ (U+00B9, U+00B2, U+00B3, as UTF-8) number devices too.
    const bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
    const bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
    return !digit && !superscript;
}
