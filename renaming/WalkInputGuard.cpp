/*
 * Filters the events of the whole application for as long as a guard object lives. The constructor
 * hooks the filter in and the destructor takes it out. In between, eventFilter keeps a list of
 * open modal dialogs from their Show and Hide events, and asks InDialog about each input event to
 * decide whether it passes. The stack of override cursors mirrors that list: the wait cursor at
 * the bottom, one arrow above it for each listed dialog.
 */
#include "WalkInputGuard.h"

#include "renaming/WalkState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// Painting, timers, mouse moves and Close events fall to the default and pass, so windows still
// redraw and can still be asked to close.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

WalkInputGuard::WalkInputGuard(WalkState& state, std::function<void()> beforeDialog)
    : state_(state), beforeDialog_(std::move(beforeDialog)),
      // A walk may also run in a program without a window system (no cursor to set).
      showsCursor_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (showsCursor_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QCoreApplication::instance()->installEventFilter(this);
}

WalkInputGuard::~WalkInputGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (!showsCursor_)
        return;
    // One arrow for each dialog still open, then the wait cursor.
    for (std::size_t i = 0; i <= dialogs_.size(); ++i)
        QGuiApplication::restoreOverrideCursor();
}

bool WalkInputGuard::InDialog(QObject* target) const
{
    QWidget* top = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        top = widget->window();
    } else if (auto* window = qobject_cast<QWindow*>(target)) {
        // Input reaches the native window before any widget, so the QWindow of a dialog must be
        // let through too. A QPointer is null once its dialog is destroyed.
        for (const QPointer<QWidget>& dialog : dialogs_)
            if (dialog && dialog->windowHandle() == window)
                return true;
        return false;
    }
    return top && std::any_of(dialogs_.begin(), dialogs_.end(),
                              [top](const QPointer<QWidget>& dialog) { return dialog == top; });
}

bool WalkInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        const auto known = std::find(dialogs_.begin(), dialogs_.end(), widget);
        // A second Show of a listed dialog adds nothing, or the cursor stack would outgrow the
        // list that the destructor counts.
        if (type == QEvent::Show && widget->isModal() && known == dialogs_.end()) {
            if (beforeDialog_)
                beforeDialog_();
            dialogs_.emplace_back(widget);
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        } else if (type == QEvent::Hide && known != dialogs_.end()) {
            dialogs_.erase(known);
            QGuiApplication::restoreOverrideCursor();
        }
        return false;
    }
    if (!IsUserInput(type) || InDialog(watched))
        return false;
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape with a modifier, such as Shift+Escape, is dropped like other keys and stops
        // nothing.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            state_.RequestStop();
    } else if (type == QEvent::ShortcutOverride) {
        // Taken here, so that no shortcut of the window runs for the key.
        event->accept();
    }
    return true;
}
