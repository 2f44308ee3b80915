#include "platform/ProgramInfo.h"

#include "name_rules/__Str.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/Utf8.h"

#include <string_view>

namespace {

// What a program path holds on each system. Windows: "\" and a drive's ":"
// end a folder as "/" does, and names are UTF-16, kept as WTF-8, so a lone
// surrogate is one character like any other.
#ifdef _WIN32
constexpr std::string_view kFolderEnds = "/\\:";
constexpr bool kLoneSurrogates = true;
#else
constexpr std::string_view kFolderEnds = "/";
constexpr bool kLoneSurrogates = false;
#endif

// Byte length of the first character: one UTF-8 sequence in a valid name, one
// byte in a name that is not UTF-8 (read as Windows-1251 elsewhere).
std::size_t FirstCharacterLength(const std::string& name)
{
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    std::size_t first = 0;
    for (const auto* at = p; at < end;) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(at, end, c, kLoneSurrogates);
        if (len == 0)
            return 1;
        if (at == p)
            first = len;
        at += len;
    }
    return first;
}

} // namespace

std::string ApplicationTitleFor(const std::string& programPath)
{
    const auto cut = programPath.find_last_of(kFolderEnds);
    std::string name = cut == std::string::npos ? programPath : programPath.substr(cut + 1);
    name = name.substr(0, name.find('.'));
    // The whole name goes through the case rule so that a name that is not
    // UTF-8 is judged as one; the case rule keeps byte lengths, so the first
    // character's bytes can simply be put back.
    std::string title = name;
    LowerRus(title);
    const std::size_t first = FirstCharacterLength(name);
    title.replace(0, first, name, 0, first);
    return title;
}

std::string ApplicationTitle()
{
    // Taken once: a program file replaced while it runs (an upgrade) would
    // otherwise turn every later caption into "... (deleted)".
    static const std::string title = DisplayNameUtf8(ApplicationTitleFor(ProgramFilePath()));
    return title;
}
