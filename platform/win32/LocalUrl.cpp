#include "platform/LocalUrl.h"

#include "platform/PathRoot.h"
#include "platform/win32/WideNames.h"

std::optional<std::string> LocalUrlPath(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    // "c:/..." or, with a host, "//server/share/..."; Windows names are
    // UTF-16, which Qt's text holds as it is.
    const QString path = url.toLocalFile();
    if (path.contains(QChar(0)))
        return std::nullopt;
    std::string narrow = NarrowName(path.toStdWString(), true);
    if (PathRoot(narrow).empty())
        return std::nullopt;
    return narrow;
}
