#pragma once
#include <functional>

class WalkState;

// How a walk over a list meets the user's input while it runs. A front end
// with windows keeps the user's clicks and keys from the program meanwhile,
// lets Escape ask the walk to stop (WalkState::RequestStop) and lets the
// walk's own questions be answered; one without windows may have nothing to do.
class IWalkInput {
public:
    virtual ~IWalkInput() = default;
    // From the walk's first file to its end. beforeDialog runs just before
    // one of the walk's own questions shows.
    virtual void BeginWalk(WalkState& state, std::function<void()> beforeDialog) = 0;
    virtual void EndWalk() = 0;
    // Lets the input that came meanwhile through: dropped, or asking the walk to stop.
    virtual void LetThrough() = 0;
};
