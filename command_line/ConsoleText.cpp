#include "ConsoleText.h"

#include "name_rules/Utf8.h"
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

// Whether the bytes print as they are: valid UTF-8 without a control
// character, a backslash or a separator, which is what nearly every name is.
// The decoding, escaping and encoding give them back unchanged; a byte order
// mark, which the decoding drops at the start, goes the long way.
bool PrintsAsItIs(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (*p >= 0x20 && *p < 0x7F && *p != '\\' && *p != '/') {
            ++p;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(p, end, c);
        if (length < 2 || c < 0xA0 || c == 0xFEFF)
            return false;
        p += length;
    }
    return true;
}

} // namespace

std::string PrintableName(std::string_view bytes)
{
    if (PrintsAsItIs(bytes))
        return std::string(bytes);
    return Escaped(DisplayText(bytes), false);
}

std::string PrintablePath(std::string_view path)
{
    if (PrintsAsItIs(path))
        return std::string(path);
    // Escaped first: the program's paths hold "/" between their parts, and
    // a backslash only inside a name.
    return QDir::toNativeSeparators(QString::fromStdString(Escaped(DisplayText(path), false))).toStdString();
}

std::string OneLine(const QString& text)
{
    return Escaped(text, true);
}
