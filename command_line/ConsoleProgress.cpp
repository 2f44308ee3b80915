#include "ConsoleProgress.h"

#include "command_line/Terminal.h"
#include "renaming/RenameTexts.h"

#include <utility>

void ConsoleProgress::WalkProgress(const WalkTally& tally)
{
    m_terminal.Progress(WalkProgressText(tally) + QStringLiteral(" · Ctrl+C — остановить"));
}

void ConsoleProgress::WalkFinished(const WalkTally& tally)
{
    m_terminal.EndProgress();
    if (!m_finished) {
        m_finished = tally;
        return;
    }
    // The parts of one command over several folders, summed.
    m_finished->Add(tally);
}

std::optional<WalkTally> ConsoleProgress::TakeFinished()
{
    return std::exchange(m_finished, std::nullopt);
}
