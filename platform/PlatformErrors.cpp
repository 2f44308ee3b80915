#include "PlatformErrors.h"

#include "name_rules/Utf8.h"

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
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const auto* start = end - 1;
    while (start > begin && end - start < 4 && (*start & 0xC0u) == 0x80u)
        --start;
    char32_t c = 0;
    if (DecodeUtf8(start, end, c) == static_cast<std::size_t>(end - start))
        return c;
    return end[-1];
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
