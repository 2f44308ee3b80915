#include "FolderDrop.h"

#include "platform/LocalUrl.h"

#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {

// The addresses of a text/uri-list (RFC 2483): one a line, lines with "#" in
// front are comments. QMimeData::urls() would take a comment for an address.
QList<QUrl> DroppedUrls(const QMimeData& data)
{
    const QString uriList = QStringLiteral("text/uri-list");
    if (!data.hasFormat(uriList))
        return data.urls();
    QList<QUrl> urls;
    for (const QByteArray& line : data.data(uriList).split('\n')) {
        const QByteArray address = line.trimmed();
        if (!address.isEmpty() && !address.startsWith('#'))
            urls.append(QUrl::fromEncoded(address, QUrl::StrictMode));
    }
    return urls;
}

// A link or a copy, as the drag offers them; never a move, after which the
// file manager would delete what it moved.
std::optional<Qt::DropAction> TakenAction(Qt::DropActions offered)
{
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    return std::nullopt;
}

} // namespace

std::optional<std::string> DroppedPath(const QMimeData& data)
{
    const QList<QUrl> urls = DroppedUrls(data);
    if (urls.size() != 1)
        return std::nullopt;
    return LocalUrlPath(urls.front());
}

FolderDrop::FolderDrop(QWidget* window, std::function<void(const std::string&)> open)
    : QObject(window), m_open(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // The controls that take drags of their own (the text fields) see the
    // window's drags here first.
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->acceptDrops())
            control->installEventFilter(this);
}

bool FolderDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<Qt::DropAction> action = TakenAction(drop->possibleActions());
    const std::optional<std::string> path = drop->mimeData() ? DroppedPath(*drop->mimeData()) : std::nullopt;
    if (!path || !action) {
        // A control's own drag (text into a field) goes on to the control;
        // the window itself takes no other drag.
        if (watched != parent())
            return false;
        drop->ignore();
        return true;
    }
    drop->setDropAction(*action);
    drop->accept();
    // Opened once the drop has returned to the file manager, which waits for
    // it: a message the opening shows must not hold the drag up.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, folder = *path] { m_open(folder); }, Qt::QueuedConnection);
    return true;
}
