#include "platform/SortKeyMaker.h"

#include <QByteArray>
#include <QCollator>

#include <unicode/ucol.h>

struct SortKeyMaker::Collator {
    UCollator* collator = nullptr;
    ~Collator()
    {
        if (collator)
            ucol_close(collator);
    }
};

// The same collator that the QCollator stands for, opened and set up as Qt
// opens it, so that its keys give exactly QCollator's order. Qt's keys hide
// their bytes; ours go into one buffer, where the sort reads them without a
// pointer chase per comparison.
SortKeyMaker::SortKeyMaker(const QCollator& user) : m_collator(std::make_unique<Collator>())
{
    const QByteArray name = user.locale().bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return;
    m_collator->collator = collator;
    const auto set = [&](UColAttribute attribute, UColAttributeValue value) {
        status = U_ZERO_ERROR;
        ucol_setAttribute(collator, attribute, value, &status);
    };
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
    set(UCOL_STRENGTH, user.caseSensitivity() == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY);
    set(UCOL_NUMERIC_COLLATION, user.numericMode() ? UCOL_ON : UCOL_OFF);
    set(UCOL_ALTERNATE_HANDLING, user.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE);
}

SortKeyMaker::~SortKeyMaker() = default;

std::size_t SortKeyMaker::Make(const QString& text, std::vector<std::uint8_t>& key)
{
    UCollator* const collator = m_collator->collator;
    if (!collator)
        return 0;
    const auto* utf16 = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<std::int32_t>(text.size());
    auto needed = ucol_getSortKey(collator, utf16, length, key.data(), static_cast<std::int32_t>(key.size()));
    if (static_cast<std::size_t>(needed) > key.size()) {
        key.resize(static_cast<std::size_t>(needed));
        needed = ucol_getSortKey(collator, utf16, length, key.data(), static_cast<std::int32_t>(key.size()));
    }
    // The terminating zero byte orders nothing.
    return needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0;
}
