#include "WalkInputGuard.h"

#include "renaming/WalkState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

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
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

WalkInputGuard::WalkInputGuard(WalkState& state, std::function<void()> beforeDialog)
    : m_state(state), m_beforeDialog(std::move(beforeDialog)),
      // A walk may also run in a program without a window system (no cursor to set).
      m_showsCursor(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_showsCursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QCoreApplication::instance()->installEventFilter(this);
}

WalkInputGuard::~WalkInputGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (!m_showsCursor)
        return;
    // One arrow for each dialog still open, then the wait cursor.
    for (std::size_t i = 0; i <= m_dialogs.size(); ++i)
        QGuiApplication::restoreOverrideCursor();
}

QWidget* WalkInputGuard::DialogOf(QObject* target) const
{
    QWidget* top = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        top = widget->window();
    } else if (auto* window = qobject_cast<QWindow*>(target)) {
        for (const QPointer<QWidget>& dialog : m_dialogs)
            if (dialog && dialog->windowHandle() == window)
                return dialog;
        return nullptr;
    }
    const auto known = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                                    [top](const QPointer<QWidget>& dialog) { return top && dialog == top; });
    return known == m_dialogs.end() ? nullptr : known->data();
}

bool WalkInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        const auto known = std::find(m_dialogs.begin(), m_dialogs.end(), widget);
        if (type == QEvent::Show && widget->isModal() && known == m_dialogs.end()) {
            // An Escape pressed since the walk last let input through is still
            // on its way; once this dialog shows, the window it was pressed in
            // would be blocked and the key lost. It stops the walk now.
            if (!m_flushing) {
                m_flushing = true;
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
                m_flushing = false;
            }
            if (m_beforeDialog)
                m_beforeDialog();
            m_dialogs.emplace_back(widget);
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        } else if (type == QEvent::Hide && known != m_dialogs.end()) {
            m_dialogs.erase(known);
            QGuiApplication::restoreOverrideCursor();
            // The dialog went on the Escape that answered it.
            if (m_escapeIn == widget)
                m_state.RequestStop();
            m_escapeIn = nullptr;
        }
        return false;
    }
    if (!IsUserInput(type))
        return false;
    if (QWidget* dialog = DialogOf(watched)) {
        // The dialog gets its input. An Escape that answers it (a message's
        // OK, a question's Cancel) also stops the walk; any other answer, or
        // an Escape the dialog does not take, is the dialog's alone.
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
            m_escapeIn = escape ? dialog : nullptr;
        } else if (type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
            m_escapeIn = nullptr;
        }
        return false;
    }
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            m_state.RequestStop();
    } else if (type == QEvent::ShortcutOverride) {
        // Taken here, so that no shortcut of the window runs for the key.
        event->accept();
    }
    return true;
}
