#pragma once
class WalkState;

// Marks a command as running for its lifetime, also when it ends by an error.
class WalkScope {
public:
    explicit WalkScope(WalkState& state);
    ~WalkScope();
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WalkState& m_state;
};
