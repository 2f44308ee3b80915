#pragma once

// Shows the wait cursor for its lifetime; the destructor brings the previous
// pointer back also when the work ends in an exception.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
