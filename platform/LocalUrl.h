#pragma once
// Which file or folder a file:// address names, as the program's path bytes.
#include <QUrl>

#include <optional>
#include <string>

// The path that url names on this computer, absolute: on Linux the exact
// bytes of the address's path, percent-encoded bytes that are no UTF-8 (a
// name in Windows-1251) included, for no host, "localhost" or this
// computer's name; on Windows the UTF-8 of the local path with "/" between
// its parts ("c:/..."), a host giving a share ("//server/share/..."). Nothing
// for an address of another scheme, of another computer, or with no path.
std::optional<std::string> LocalUrlPath(const QUrl& url);
