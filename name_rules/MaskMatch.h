#pragma once
// File-name masks: "*.txt;*.htm". One matcher for the file list and the
// existence test, working on name bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Splits at ";" keeping empty parts (an empty part matches nothing).
std::vector<std::string> SplitMask(const std::string& mask);
// "*" any run of characters, "?" one character (a UTF-8 sequence, or one
// byte of an invalid sequence); letters compared without regard to case by
// the name rules' pairs. "*.*" matches every name. An empty part matches nothing.
bool MatchMaskPart(const std::string& name, const std::string& part);
bool HasWildcards(const std::string& part);
// A name that starts with literal, read as plain characters (a "*" or "?" in
// it matches only itself; letters without regard to case), and whose rest
// matches part as in MatchMaskPart. An empty part matches an empty rest only.
bool MatchLiteralThenPart(const std::string& name, const std::string& literal, const std::string& part);
// A hash of the characters a literal is compared by: a name that starts
// with literal as MatchLiteralThenPart reads it has the literal's key over
// that many bytes (other texts may have it too). Lets a listing be looked up
// by a literal.
std::uint64_t LiteralKey(std::string_view text);
