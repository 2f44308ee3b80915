#pragma once
#include <string>
#include <string_view>

// The cases a name can be rewritten in.
enum class NameCase { Lower, Upper, FirstCapital };

std::string ApplyNameCase(const std::string& name, NameCase mode);
// The one spelling shared by all the names that differ from this one only in
// the case of letters the case tables change: two names are one name on a
// volume that ignores case when they fold alike.
std::string FoldNameCase(std::string name);
// False when a case change would make the list show other letters: a name
// shown as Windows-1251 (not valid UTF-8) whose new bytes read as UTF-8.
bool CaseChangeKeepsLetters(const std::string& oldName, const std::string& newName);
// Raw text of the new-extension edit -> "" or a text starting with ".".
std::string NormalizeExt(const std::string& text);
// The name with the part after its last "." replaced by ext (see ReplaceExt in NameRules.cpp).
std::string ReplaceExt(const std::string& name, const std::string& ext);
// The name beside name for a file whose own names other files have taken:
// " (n)" before its extension ("DSC_0002 (2).jpeg"), or at its end when it
// has none (a name whose only "." is its first has none).
std::string AsideName(const std::string& name, int n);
// Whether name is AsideName(of, n) for an n from 2 to AsideNamesMost.
inline constexpr int AsideNamesMost = 99;
bool IsAsideName(std::string_view name, const std::string& of);
// The folder with a trailing "/", or "" for an empty folder.
std::string FolderPrefix(const std::string& folder);
// A name that stays in its folder: not empty, not "." or "..", without "/" or NUL.
bool IsPlainName(std::string_view name);
// A name that Windows' own programs can open, rename and delete: none ending
// in "." or " ", none holding ":", and none of the device names (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, COM¹-COM³, LPT¹-LPT³) with or without an
// extension. Such names can only be made through "\\?\" paths, and are then
// out of the user's reach.
bool IsWindowsFriendlyName(std::string_view name);
