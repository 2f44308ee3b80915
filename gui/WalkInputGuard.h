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
// walk's own questions) gets its input as usual; just before it shows,
// beforeDialog runs. The pointer shows the wait cursor, over such a dialog
// the arrow.
class WalkInputGuard : public QObject {
    Q_OBJECT
public:
    WalkInputGuard(WalkState& state, std::function<void()> beforeDialog);
    ~WalkInputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InDialog(QObject* target) const;

    WalkState& m_state;
    std::function<void()> m_beforeDialog;
    std::vector<QPointer<QWidget>> m_dialogs;
    const bool m_showsCursor;
};
