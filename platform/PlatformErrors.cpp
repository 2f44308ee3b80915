#include "PlatformErrors.h"

#include <cerrno>
#include <string>

namespace {

std::string Format(const char* prefix, int value, const char* suffix)
{
    return std::string(prefix) + std::to_string(value) + suffix;
}

// The error codes the program's users know from their old system.
int InOutErrorCode(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return 2;
    case EINVAL:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    default: return errnoValue;
    }
}

// The last code point of UTF-8 text; a byte that ends no valid sequence counts alone.
char32_t LastCodePoint(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t end = text.size();
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (bytes[start] & 0xC0u) == 0x80u)
        --start;
    const unsigned char lead = bytes[start];
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0xC2u && lead <= 0xDFu) { length = 2; value = lead & 0x1Fu; }
    else if (lead >= 0xE0u && lead <= 0xEFu) { length = 3; value = lead & 0x0Fu; }
    else if (lead >= 0xF0u && lead <= 0xF4u) { length = 4; value = lead & 0x07u; }
    if (length == 1 || start + length != end)
        return bytes[end - 1];
    for (std::size_t i = start + 1; i < end; ++i)
        value = (value << 6) | (bytes[i] & 0x3Fu);
    return value;
}

} // namespace

EListError::EListError(int index)
    : EPlatformError(Format("List index out of bounds (", index, ")"))
{
}

EInOutError::EInOutError(int errnoValue)
    : EPlatformError(InOutErrorText(errnoValue)), ErrorCode(InOutErrorCode(errnoValue))
{
}

std::string InOutErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return "File not found";
    case EINVAL:
    case ENAMETOOLONG: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM: return "File access denied";
    default: return Format("I/O error ", errnoValue, "");
    }
}

std::string ErrorReportText(const std::string& message)
{
    // Compared as a code point, so a closing bracket or a full stop keeps the
    // text as it is while letters, digits and Cyrillic endings get the stop.
    if (!message.empty() && LastCodePoint(message) > U'.')
        return message + ".";
    return message;
}
