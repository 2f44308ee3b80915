#pragma once
#include "name_rules/NameRules.h"

#include <QStringList>

// The items of the case radio group. The modes' order on the screen is kept
// here alone: an item's index in the group means its mode only through these.

// The items' texts, in the order they are shown.
QStringList CaseModeItemTexts();
// The mode of the item at index; the first item's when none is chosen.
NameCase CaseModeOfItem(int index);
// The index of the item that chooses mode.
int ItemOfCaseMode(NameCase mode);
