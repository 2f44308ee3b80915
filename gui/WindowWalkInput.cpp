/*
 * Owns the guard from BeginWalk to EndWalk and pumps pending events in LetThrough.
 */
#include "WindowWalkInput.h"

#include <QCoreApplication>

#include <utility>

WindowWalkInput::WindowWalkInput() = default;

WindowWalkInput::~WindowWalkInput() = default;

void WindowWalkInput::BeginWalk(WalkState& state, std::function<void()> beforeDialog)
{
    // A second call would build the new guard before the old one is destroyed.
    m_guard = std::make_unique<WalkInputGuard>(state, std::move(beforeDialog));
}

void WindowWalkInput::EndWalk()
{
    m_guard.reset();
}

void WindowWalkInput::LetThrough()
{
    QCoreApplication::processEvents();
}
