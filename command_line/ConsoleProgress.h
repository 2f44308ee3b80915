#pragma once
#include "renaming/IWalkStatus.h"
#include "renaming/WalkTally.h"

#include <optional>

class Terminal;

// A walk's count on the terminal while it runs, summed over the folders of
// the command; its end kept for the summary.
class ConsoleProgress : public IWalkStatus {
public:
    explicit ConsoleProgress(Terminal& terminal) : m_terminal(terminal) {}

    void WalkProgress(const WalkTally& tally) override;
    void WalkFinished(const WalkTally& tally) override;

    // The walks that finished since the last call, summed; none if none did.
    std::optional<WalkTally> TakeFinished();

private:
    Terminal& m_terminal;
    std::optional<WalkTally> m_finished;
    WalkTally m_before; // the walks of this command that have finished, summed
};
