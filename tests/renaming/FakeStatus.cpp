/*
 * Appends each tally to a list, progress apart from finish.
 */
#include "FakeStatus.h"

void FakeStatus::WalkProgress(const WalkTally& tally)
{
    progress.push_back(tally);
}

void FakeStatus::WalkFinished(const WalkTally& tally)
{
    finished.push_back(tally);
}
