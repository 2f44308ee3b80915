#pragma once
#include "name_rules/NameRules.h"

#include <functional>
#include <string>
#include <variant>

// What a page's commands make of each listed name: the case page gives the
// chosen case mode, the extension page the new extension's text (UTF-8).
// Read when a command asks, so that a command sees the page as it is then.
using CaseChange = std::function<NameCase()>;
using ExtensionChange = std::function<std::string()>;
using NameChange = std::variant<CaseChange, ExtensionChange>;
