/*
 * Holds a walk's flags: Begin drops old requests, and End leaves them, so TakeCloseRequest can
 * still collect a close afterwards.
 */
#include "WalkState.h"

void WalkState::Begin()
{
    m_running = true;
    m_closeRequested = false;
    m_stopRequested = false;
}

void WalkState::End()
{
    m_running = false;
}

void WalkState::RequestClose()
{
    m_closeRequested = true;
}

bool WalkState::TakeCloseRequest()
{
    const bool requested = m_closeRequested;
    m_closeRequested = false;
    return requested;
}

void WalkState::RequestStop()
{
    m_stopRequested = true;
}
