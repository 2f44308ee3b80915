#pragma once
#include <QString>

#include <string>
#include <vector>

// "Журнал переименований повреждён или записан более новой версией программы,
// и по нему ничего не сделано", about the user's history of renamings or the
// move journals. Ends with "." alone, or, given the journals' paths, with
// ":" and each path once, one a line, as the user's system writes it.
QString DamagedJournalText(const std::vector<std::string>& journals = {});
