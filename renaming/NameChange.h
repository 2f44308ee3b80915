#pragma once
#include "name_rules/NameRules.h"

#include <functional>
#include <string>
#include <variant>

// What a renaming command makes of each listed name: the chosen case mode,
// or the new extension's text (UTF-8) as typed. Read when the command asks,
// so that a command sees the choice as it is then (in the window: the page).
using CaseChange = std::function<NameCase()>;
using ExtensionChange = std::function<std::string()>;
using NameChange = std::variant<CaseChange, ExtensionChange>;
