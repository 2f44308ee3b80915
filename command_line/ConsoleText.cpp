#include "ConsoleText.h"

#include "platform/FolderPaths.h"

#include <QDir>

#include <cstdio>

namespace {

// Escapes for the control characters of UTF-16 text (C0, DEL and C1), and
// the backslash that starts them.
std::string Escaped(const QString& text, bool breaksAsSpaces)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (breaksAsSpaces && (u == u'\n' || u == u'\r')) {
            if (!out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
            continue;
        }
        if (u == u'\\' && !breaksAsSpaces) {
            out += QStringLiteral("\\\\");
            continue;
        }
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            switch (u) {
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(u));
                out += QLatin1String(hex);
            }
            }
            continue;
        }
        out += c;
    }
    if (breaksAsSpaces)
        out = out.trimmed();
    return out.toStdString();
}

} // namespace

std::string PrintableName(std::string_view bytes)
{
    return Escaped(DisplayText(bytes), false);
}

std::string PrintablePath(std::string_view path)
{
    // Escaped first: the program's paths hold "/" between their parts, and
    // a backslash only inside a name.
    return QDir::toNativeSeparators(QString::fromStdString(Escaped(DisplayText(path), false))).toStdString();
}

std::string OneLine(const QString& text)
{
    return Escaped(text, true);
}
