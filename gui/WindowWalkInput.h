#pragma once
#include "gui/WalkInputGuard.h"
#include "renaming/IWalkInput.h"

#include <functional>
#include <memory>

// A walk's input in a program with windows: the user's input is dropped while
// the walk runs, except Escape and the walk's own questions (WalkInputGuard),
// and the pending events are let through between files.
class WindowWalkInput : public IWalkInput {
public:
    WindowWalkInput();
    ~WindowWalkInput() override;
    WindowWalkInput(const WindowWalkInput&) = delete;
    WindowWalkInput& operator=(const WindowWalkInput&) = delete;

    void BeginWalk(WalkState& state, std::function<void()> beforeDialog) override;
    void EndWalk() override;
    void LetThrough() override;

private:
    std::unique_ptr<WalkInputGuard> m_guard;
};
