#pragma once
class IWalkInput;

// Shared by the window and the renaming commands: whether a command is under
// way, and whether the window was asked to close, or the user asked the walk
// to stop (Escape), meanwhile. The window must
// not go away under a running walk, so it only notes the request; the walk
// ends after the current file and the window closes once the command returns.
class WalkState {
public:
    bool Running() const { return m_running; }
    bool CloseRequested() const { return m_closeRequested; }
    // Either request ends a walk after its current file, as does a yes
    // from the stop test.
    bool StopRequested() const { return m_closeRequested || m_stopRequested || (m_stopTest && m_stopTest()); }
    // Asked after every file: a request that came from outside the event
    // loop (a signal). Set for the front end's life; none by default.
    void SetStopTest(bool (*stopTest)()) { m_stopTest = stopTest; }

    void Begin();
    void End();
    void RequestClose();
    void RequestStop();
    // True once after a request made while running; clears it.
    bool TakeCloseRequest();

    // The front end's input while a walk runs; none lets the pending events
    // of the application, if there is one, through between files.
    IWalkInput* Input() const { return m_input; }
    void SetInput(IWalkInput* input) { m_input = input; }

private:
    bool m_running = false;
    bool m_closeRequested = false;
    bool m_stopRequested = false;
    IWalkInput* m_input = nullptr;
    bool (*m_stopTest)() = nullptr;
};
