#pragma once
#include "renaming/IWalkStatus.h"
#include "renaming/WalkTally.h"

#include <vector>

// Keeps every report a walk makes to its status line.
class FakeStatus : public IWalkStatus {
public:
    void WalkProgress(const WalkTally& tally) override;
    void WalkFinished(const WalkTally& tally) override;

    std::vector<WalkTally> progress;
    std::vector<WalkTally> finished;
};
