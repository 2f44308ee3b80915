/*
 * Keeps the case modes and their captions in one table that the texts and both conversions read,
 * so reordering its rows changes all three together.
 */
#include "CaseModeItems.h"

#include <array>
#include <cstddef>

namespace {

struct CaseModeItem {
    NameCase mode;
    const char* text; // UTF-8
};

// Shown in columns of two, filled column by column.
constexpr std::array<CaseModeItem, 3> kItems{{
    {NameCase::Lower, "маленькие буквы"},
    {NameCase::Upper, "ЗАГЛАВНЫЕ буквы"},
    {NameCase::FirstCapital, "первая буква Заглавная"},
}};

} // namespace

QStringList CaseModeItemTexts()
{
    QStringList texts;
    for (const CaseModeItem& item : kItems)
        texts.push_back(QString::fromUtf8(item.text));
    return texts;
}

NameCase CaseModeOfItem(int index)
{
    // An index of -1, or of 3 and above, gives the first row's mode, Lower.
    if (index < 0 || static_cast<std::size_t>(index) >= kItems.size())
        return kItems.front().mode;
    return kItems[static_cast<std::size_t>(index)].mode;
}

int ItemOfCaseMode(NameCase mode)
{
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].mode == mode)
            return static_cast<int>(i);
    // A mode without a row falls back to the first item.
    return 0;
}
