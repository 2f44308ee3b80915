#pragma once

// Shared by the window and the renaming commands: whether a command is under
// way, and whether the window was asked to close meanwhile. The window must
// not go away under a running walk, so it only notes the request; the walk
// ends after the current file and the window closes once the command returns.
class WalkState {
public:
    bool Running() const { return running_; }
    bool CloseRequested() const { return closeRequested_; }

    void Begin();
    void End();
    void RequestClose();
    // True once after a request made while running; clears it.
    bool TakeCloseRequest();

private:
    bool running_ = false;
    bool closeRequested_ = false;
};
