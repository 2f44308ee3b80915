#pragma once
// Answering a modal dialog from a test: the call that shows the dialog blocks
// in the dialog's own event loop, so the answer is scheduled beforehand and
// runs inside that loop once the dialog is up and active.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace DialogAnswer {

// What a message window showed when the answer began.
struct Seen {
    bool Shown = false;
    QString Caption;
    QString Text;              // the label named "Message"
    QStringList Buttons;       // captions, left to right
    QString Focused;           // object name of the focused control
    QImage Icon;               // the label named "Image"; null when there is none
    QWidget* Parent = nullptr; // only for comparing; may be gone after the answer
    QRect Frame;               // geometry of the dialog
    bool Modal = false;
};

inline Seen Look(QDialog* dialog)
{
    Seen seen;
    seen.Shown = true;
    seen.Caption = dialog->windowTitle();
    if (const auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message")))
        seen.Text = message->text().remove(QChar(0x200B)); // invisible break points
    if (const auto* image = dialog->findChild<QLabel*>(QStringLiteral("Image")))
        seen.Icon = image->pixmap().toImage();
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    for (const QPushButton* button : buttons)
        seen.Buttons << button->text();
    if (const QWidget* focus = dialog->focusWidget())
        seen.Focused = focus->objectName();
    seen.Parent = dialog->parentWidget();
    seen.Frame = dialog->geometry();
    seen.Modal = dialog->isModal();
    return seen;
}

// A key as the window system delivers it: shortcuts first, then the focused control.
inline void Key(QDialog* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog->windowHandle(), key, modifiers);
}

// The close box of the title bar.
inline void CloseBox(QDialog* dialog)
{
    dialog->windowHandle()->close();
}

// Runs `answer` on the next modal dialog that becomes active, within timeoutMs.
// A dialog the answer leaves open is ended with -1 after timeoutMs, so a wrong
// answer fails the test instead of hanging it. The timer that waits is
// returned for Cancel.
inline QPointer<QTimer> Next(std::function<void(QDialog*)> answer, int timeoutMs = 10000)
{
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, answer, timeoutMs] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool ready = dialog != nullptr && dialog->isVisible() && dialog->windowHandle() != nullptr
            && (dialog->isActiveWindow() || clock->elapsed() > 1000);
        if (!ready) {
            if (clock->elapsed() > timeoutMs) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<QDialog> guard(dialog);
        answer(dialog);
        if (guard && guard->isVisible()) {
            QTimer::singleShot(timeoutMs, guard, [guard] {
                if (guard && guard->isVisible())
                    guard->done(-1);
            });
        }
    });
    poll->start(10);
    return poll;
}

// Stops waiting for a dialog that did not come, so that a later test's
// dialog is not answered by this one.
inline void Cancel(const QPointer<QTimer>& waiting)
{
    if (waiting) {
        waiting->stop();
        waiting->deleteLater();
    }
}

// Counts the dialogs shown while it lives; any after the first is closed at
// once, so that a second one fails the test instead of hanging it.
class ShownCount : public QObject {
public:
    ShownCount() { qApp->installEventFilter(this); }
    ~ShownCount() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() && ++shown > 1)
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(-1); });
        return false;
    }
};

} // namespace DialogAnswer
