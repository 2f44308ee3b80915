/*
 * Holds one command's flags: Begin clears both requests, while End leaves them, so a close request
 * waits for TakeCloseRequest.
 */
#include "WalkState.h"

void WalkState::Begin()
{
    running_ = true;
    closeRequested_ = false;
    stopRequested_ = false;
}

void WalkState::End()
{
    running_ = false;
}

void WalkState::RequestClose()
{
    closeRequested_ = true;
}

bool WalkState::TakeCloseRequest()
{
    const bool requested = closeRequested_;
    closeRequested_ = false;
    return requested;
}

void WalkState::RequestStop()
{
    stopRequested_ = true;
}
