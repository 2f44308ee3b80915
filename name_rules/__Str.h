#pragma once
// Space stripping and the fixed Latin/Russian case tables. Strings hold the
// exact bytes of a file name (UTF-8 on Linux); only the letter pairs a-z/A-Z,
// а-я/А-Я and ё/Ё change case, every other byte stays as it came. A string
// that is not valid UTF-8 as a whole is Windows-1251 and changes by its byte
// pairs: 0x61-0x7A/0x41-0x5A, 0xE0-0xFF/0xC0-0xDF and 0xB8/0xA8.
#include <string>

void DelRightSpaces(std::string& s);
void DelLeftSpaces(std::string& s);
void DelSpaces(std::string& s);

// One character as a Unicode code point.
void UpCaseRus(char32_t& c);
void LoCaseRus(char32_t& c);

// One Windows-1251 byte.
unsigned char UpCaseCp1251(unsigned char b);
unsigned char LoCaseCp1251(unsigned char b);

void UpperRus(std::string& s);
void LowerRus(std::string& s);
