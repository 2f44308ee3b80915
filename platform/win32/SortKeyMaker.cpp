#include "platform/SortKeyMaker.h"

#include <windows.h>

#include <string>

// Windows: the system's own linguistic sort keys for the user's locale,
// without regard to case, as Explorer orders names.
struct SortKeyMaker::Collator {
    std::wstring locale;
};

SortKeyMaker::SortKeyMaker(const QCollator& collation) : m_collator(std::make_unique<Collator>())
{
    m_collator->locale = collation.locale().bcp47Name().toStdWString();
}

SortKeyMaker::~SortKeyMaker() = default;

std::size_t SortKeyMaker::Make(const QString& text, std::vector<std::uint8_t>& key)
{
    const wchar_t* const locale = m_collator->locale.c_str();
    const auto* const wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    if (length == 0)
        return 0;
    const DWORD flags = LCMAP_SORTKEY | LINGUISTIC_IGNORECASE;
    for (;;) {
        // With LCMAP_SORTKEY the output is bytes, counted in bytes.
        const int written = LCMapStringEx(locale, flags, wide, length, reinterpret_cast<LPWSTR>(key.data()),
                                          static_cast<int>(key.size()), nullptr, nullptr, 0);
        if (written > 0)
            return static_cast<std::size_t>(written) - 1;   // the terminating zero orders nothing
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return 0;
        const int needed = LCMapStringEx(locale, flags, wide, length, nullptr, 0, nullptr, nullptr, 0);
        if (needed <= 0)
            return 0;
        key.resize(static_cast<std::size_t>(needed));
    }
}
