/*
 * Pairs Begin with End, so leaving the scope ends the run.
 */
#include "WalkScope.h"

#include "renaming/WalkState.h"

WalkScope::WalkScope(WalkState& state) : m_state(state)
{
    m_state.Begin();
}

WalkScope::~WalkScope()
{
    m_state.End();
}
