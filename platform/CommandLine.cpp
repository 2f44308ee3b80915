#include "platform/CommandLine.h"

#include <cstdio>

std::optional<std::string> FolderOperand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        operands.push_back(argument);
    }
    if (operands.empty())
        return std::nullopt;
    // One line names what was left out, so that a caller that passed several
    // folders learns that only the first is opened.
    if (operands.size() > 1) {
        std::string ignored;
        for (std::size_t i = 1; i < operands.size(); ++i)
            ignored += " " + operands[i];
        std::fprintf(stderr, "korvalo: only the first argument names the folder to open; ignored:%s\n",
                     ignored.c_str());
    }
    return operands.front();
}
