/*
 * Pairs WalkState's Begin and End through construction and destruction.
 */
#include "WalkScope.h"

#include "renaming/WalkState.h"

WalkScope::WalkScope(WalkState& state) : state_(state)
{
    state_.Begin();
}

WalkScope::~WalkScope()
{
    state_.End();
}
