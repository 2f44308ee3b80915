#include "WalkScope.h"

#include "WalkState.h"

WalkScope::WalkScope(WalkState& state) : state_(state)
{
    state_.Begin();
}

WalkScope::~WalkScope()
{
    state_.End();
}
