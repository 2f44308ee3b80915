#pragma once
// The boundary between the program's names and Windows' UTF-16 names. Inside
// the program a path is UTF-8 with "/" between its parts, as Qt writes paths;
// a name that holds an unpaired surrogate, which Windows allows, is kept as
// the generalised UTF-8 of that surrogate (WTF-8), so every name round-trips.
#include <string>
#include <string_view>

// UTF-16 text into WTF-8; "\" becomes "/" when asPath is set.
std::string NarrowName(std::wstring_view wide, bool asPath = false);

// WTF-8 into UTF-16. False for bytes that are no WTF-8 (a name Windows cannot
// hold) and for a "\", which a name of ours never contains.
bool WideName(std::string_view narrow, std::wstring& wide);

// A path for the wide file calls: "\" between the parts, and the "\\?\" form
// for a path from a drive's root or a share ("\\?\UNC\server\share\..."),
// so that MAX_PATH does not apply. Relative paths stay relative. Sets errno to
// EINVAL and returns false for a path that WideName refuses.
bool WidePath(std::string_view path, std::wstring& wide);

// The errno value that stands for a Win32 error code, for the messages the
// program shares with Linux.
int ErrnoFromWin32(unsigned long error);
// Sets errno from GetLastError().
void SetErrnoFromLastError();
