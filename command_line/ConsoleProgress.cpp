#include "ConsoleProgress.h"

#include "command_line/Terminal.h"
#include "renaming/RenameTexts.h"

#include <utility>

// In a command over several folders the count runs on over them all, and the
// line stays from one folder to the next: it is rewritten at most ten times
// a second however short each folder's walk is, and goes with the summary.
void ConsoleProgress::WalkProgress(const WalkTally& tally)
{
    WalkTally shown = m_before;
    shown.Add(tally);
    m_terminal.Progress(WalkProgressText(shown) + QStringLiteral(" · Ctrl+C — остановить"));
}

void ConsoleProgress::WalkFinished(const WalkTally& tally)
{
    m_before.Add(tally);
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
