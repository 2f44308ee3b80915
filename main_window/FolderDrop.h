#pragma once
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QDropEvent;
class QMimeData;
class QWidget;

// The one file or folder that a drag from a file manager carries (text/uri-list
// with a file:// address), as the exact bytes of its path. Nothing for a drag
// of several items: the window shows one folder per page, and any one of them
// would be a guess, while the refusal shows in the pointer before the button
// is let go. Nothing either for addresses of other computers or schemes, or
// for a drag without addresses.
std::optional<std::string> DroppedPath(const QMimeData& data);

// Makes a window take such drags: over any of its controls, the text fields
// included, the drag is offered to open (the window's folder drops), and a
// drop calls open with the path. Other drags (text into a text field) go on
// as before. A drag is taken as a link or a copy, never as a move, so that
// the file manager never takes the item away afterwards. While a walk runs
// the pointer still offers the drop, but the drop itself never gets here: the
// walk's input guard drops it with the rest of the user's input.
class FolderDrop : public QObject {
    Q_OBJECT
public:
    FolderDrop(QWidget* window, std::function<void(const std::string&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> m_open;
};
