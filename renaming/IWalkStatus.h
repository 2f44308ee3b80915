#pragma once
struct WalkTally;

// Where a walk tells the user how far it has got.
class IWalkStatus {
public:
    virtual ~IWalkStatus() = default;
    // At display rate while the walk runs, and before each dialog it shows.
    virtual void WalkProgress(const WalkTally& tally) = 0;
    // Once, after the last file and before the list is re-read.
    virtual void WalkFinished(const WalkTally& tally) = 0;
};
