#pragma once
#include "renaming/IDialogs.h"

class Terminal;

// The commands' questions answered as the command line's options answer
// them, and their messages told on stderr, one line each: a conflict is
// skipped and named, as "Yes" does in the window; removing extensions and
// taking a command back go ahead, since the option asked for them.
class ConsoleDialogs : public IDialogs {
public:
    explicit ConsoleDialogs(Terminal& terminal) : m_terminal(terminal) {}

    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;

    // Lines told on stderr so far.
    int Told() const { return m_told; }

private:
    void Tell(const QString& text);

    Terminal& m_terminal;
    int m_told = 0;
};
