#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class WalkState;

// For its lifetime (a walk over a file list): the user's clicks, keys and
// wheel turns aimed at the program's windows are dropped, not held back, so
// nothing that was done during the walk happens after it. Escape asks the
// walk to stop after the current file. A modal dialog opened meanwhile (the
// walk's own questions) gets its input as usual, and an Escape that answers
// it stops the walk too; just before it shows, the input pressed so far is
// let through (an Escape among it stops the walk), then beforeDialog runs.
// The pointer shows the wait cursor, over such a dialog the arrow.
class WalkInputGuard : public QObject {
    Q_OBJECT
public:
    WalkInputGuard(WalkState& state, std::function<void()> beforeDialog);
    ~WalkInputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The walk's dialog that target is in, or belongs to; nullptr for none.
    QWidget* DialogOf(QObject* target) const;

    WalkState& m_state;
    std::function<void()> m_beforeDialog;
    std::vector<QPointer<QWidget>> m_dialogs;
    // The dialog whose latest key was a bare Escape, until other input.
    QPointer<QWidget> m_escapeIn;
    bool m_flushing = false;
    const bool m_showsCursor;
};
