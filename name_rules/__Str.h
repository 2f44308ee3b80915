#pragma once
// Space stripping and the fixed Latin/Russian case tables. Strings hold the
// exact bytes of a file name (UTF-8 on Linux); only the letter pairs a-z/A-Z,
// а-я/А-Я and ё/Ё change case, every other byte stays as it came. A string
// that is not valid UTF-8 as a whole changes only its ASCII letters.
#include <string>

void DelRightSpaces(std::string& s);
void DelLeftSpaces(std::string& s);
void DelSpaces(std::string& s);

// One character as a Unicode code point.
void UpCaseRus(char32_t& c);
void LoCaseRus(char32_t& c);

void UpperRus(std::string& s);
void LowerRus(std::string& s);
