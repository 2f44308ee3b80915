#include "TDirectoryListBox.h"

#include "renaming/FolderListing.h"
#include "main_window/panel/ResourcePicture.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "gui/ReportErrors.h"
#include "platform/FolderCheck.h"
#include "platform/PathRoot.h"
#include "platform/PlatformErrors.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>


static void InitPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;

// Paints a row with its picture and name moved right by the row's depth; the
// background and the highlight still span the whole row.
class FolderRowDelegate : public QStyledItemDelegate {
public:
    explicit FolderRowDelegate(TDirectoryListBox* list)
        : QStyledItemDelegate(list), m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();

        QStyleOptionViewItem background = row;
        background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
        background.text.clear();
        background.icon = QIcon();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

        row.rect.setLeft(row.rect.left() + m_list->RowIndent(index.row()));
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_list->RowHeight());
        return size;
    }

private:
    TDirectoryListBox* m_list;
};

QListWidgetItem* MakeRow(const QIcon& icon, const QString& text, const std::string& path, int depth)
{
    auto* item = new QListWidgetItem(icon, text);
    item->setData(PathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    item->setData(DepthRole, depth);
    item->setToolTip(QDir::toNativeSeparators(DisplayText(path)));
    return item;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent)
{
    InitPanelResources();
    setUniformItemSizes(true);
    // Small pictures keep the rows as tall as the file list's, so more folders show.
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows at a time, and long names shortened in the middle, where
    // folder names usually differ, rather than scrolled sideways.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new FolderRowDelegate(this));
}

QIcon TDirectoryListBox::OpenFolderIcon()
{
    InitPanelResources();
    return ResourcePicture(QStringLiteral(":/panel/folder-open.svg"));
}

QIcon TDirectoryListBox::ClosedFolderIcon()
{
    InitPanelResources();
    return ResourcePicture(QStringLiteral(":/panel/folder-closed.svg"));
}

int TDirectoryListBox::RowHeight() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Йg");
    option.icon = ClosedFolderIcon();
    option.decorationSize = iconSize();
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

int TDirectoryListBox::HeightForWholeRows(int maxHeight) const
{
    const int frame = 2 * frameWidth();
    const int row = std::max(1, RowHeight());
    const int rows = std::max(1, (maxHeight - frame) / row);
    return rows * row + frame;
}

int TDirectoryListBox::RowIndent(int row) const
{
    // A deep path indents each level less, keeping half the row for names.
    const int deepest = std::max(1, m_folderRow + 1);
    const int step = std::max(2, std::min(LevelIndent, viewport()->width() / 2 / deepest));
    return std::max(0, RowDepth(row)) * step;
}

int TDirectoryListBox::RowDepth(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(DepthRole).toInt() : -1;
}

void TDirectoryListBox::SetFileList(TFileListBox* list)
{
    if (m_fileList)
        disconnect(m_fileList, nullptr, this, nullptr);
    m_fileList = list;
    if (!list)
        return;
    connect(list, &TFileListBox::folderGone, this, &TDirectoryListBox::LeaveGoneFolder);
    connect(list, &TFileListBox::diskFollowed, this, &TDirectoryListBox::FollowSubfolders);
}

QString TDirectoryListBox::FolderGoneText(const std::string& gone, const std::string& now)
{
    // Names only, as the folder list shows them: whole paths would not fit
    // the line. A root is shown as the system writes it.
    const auto shown = [](const std::string& path) {
        const std::string root = PathRoot(path);
        const std::size_t slash = path.rfind('/');
        const QString name = path.size() <= root.size() || slash == std::string::npos
            ? QDir::toNativeSeparators(DisplayText(root))
            : DisplayText(std::string_view(path).substr(slash + 1));
        return QStringLiteral("«") + name + QStringLiteral("»");
    };
    return QStringLiteral("Папки %1 больше нет; открыта %2").arg(shown(gone), shown(now));
}

// Called from the file list's handlers: nothing is thrown from here.
void TDirectoryListBox::LeaveGoneFolder()
{
    const std::string gone = m_folder;
    if (gone.empty())
        return;
    const std::string root = PathRoot(gone);
    std::string up = gone;
    while (up.size() > root.size()) {
        const std::size_t slash = up.rfind('/');
        up = slash == std::string::npos || slash < root.size() ? root : up.substr(0, slash);
        if (CheckFolderAccess(up) != FolderAccess::Readable)
            continue;
        try {
            SetFolder(up);
        } catch (const EPlatformError&) {
            continue;
        }
        m_goneNote = FolderGoneText(gone, m_folder);
        Q_EMIT folderGone(m_goneNote);
        return;
    }
}

std::vector<std::string> TDirectoryListBox::ReadSubfolders(const std::string& folder)
{
    const NameTable names = ReadFolderEntries(folder, EntryKind::Folder);
    std::vector<std::uint32_t> all(names.Size());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<std::string> subfolders;
    subfolders.reserve(names.Size());
    for (const std::uint32_t i : SortedOrder(names, std::move(all)))
        subfolders.emplace_back(names.At(i));
    return subfolders;
}

void TDirectoryListBox::FollowSubfolders()
{
    if (m_folder.empty() || m_fileList == nullptr || m_fileList->Directory() != m_folder)
        return;
    std::vector<std::string> subfolders;
    try {
        subfolders = ReadSubfolders(m_folder);
    } catch (const EPlatformError&) {
        return;
    }
    bool same = count() - (m_folderRow + 1) == static_cast<int>(subfolders.size());
    for (std::size_t i = 0; same && i < subfolders.size(); ++i)
        same = RowPath(m_folderRow + 1 + static_cast<int>(i)) == JoinPath(m_folder, subfolders[i]);
    if (same)
        return;
    const std::string highlighted = RowPath(currentRow());
    const int scrolled = verticalScrollBar()->value();
    ShowRows(m_folder, subfolders);
    for (int row = 0; row < count(); ++row)
        if (RowPath(row) == highlighted)
            setCurrentRow(row);
    verticalScrollBar()->setValue(scrolled);
}

void TDirectoryListBox::SetDriveComboBox(TDriveComboBox* drive)
{
    m_drive = drive;
}

std::string TDirectoryListBox::Folder() const
{
    return m_folder;
}

void TDirectoryListBox::SetFolder(const std::string& path)
{
    if (path.empty())
        return;
    const std::string base = m_folder.empty() ? CurrentFolder() : m_folder;
    const std::string folder = NormalizeFolder(path, base);
    if (folder == m_folder)
        return;

    // Everything that can fail comes before anything is changed.
    const std::vector<std::string> subfolders = ReadSubfolders(folder);
    if (m_fileList)
        m_fileList->SetDirectory(folder);

    m_folder = folder;
    m_goneNote.clear();
    ShowRows(folder, subfolders);
    // The selector only follows: it must not enter a folder of its own.
    if (m_drive)
        m_drive->ShowVolumeOf(folder);
    Q_EMIT folderChanged();
}

void TDirectoryListBox::ShowRows(const std::string& folder, const std::vector<std::string>& subfolders)
{
    const QIcon openIcon = OpenFolderIcon();
    const QIcon closedIcon = ClosedFolderIcon();
    clear();
    // The path from the root down to the folder, one row per level.
    const std::string root = PathRoot(folder);
    // A root is shown as the system writes it: "C:\" on Windows.
    addItem(MakeRow(openIcon, QDir::toNativeSeparators(DisplayText(root)), root, 0));
    std::string levelPath = root;
    std::size_t start = root.size();
    while (start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string_view part = std::string_view(folder).substr(start, end - start);
        levelPath = JoinPath(levelPath, part);
        addItem(MakeRow(openIcon, DisplayText(part), levelPath, count()));
        start = end + 1;
    }
    const int folderRow = count() - 1;
    // Then the subfolders.
    for (const std::string& name : subfolders)
        addItem(MakeRow(closedIcon, DisplayText(name), JoinPath(folder, name), folderRow + 1));
    setCurrentRow(folderRow);
    m_folderRow = folderRow;
    ScrollToFolder();
}

// The folder's own row at the top leaves the most room for its subfolders;
// where they do not fill the list, the scroll range keeps parents in view.
void TDirectoryListBox::ScrollToFolder()
{
    if (m_folderRow < 0 || m_folderRow >= count())
        return;
    // A hidden list has no viewport size yet; it scrolls when shown.
    m_scrollPending = !isVisible();
    if (m_scrollPending)
        return;
    // The scroll range must be that of the new rows before scrolling in it.
    doItemsLayout();
    scrollToItem(item(m_folderRow), QAbstractItemView::PositionAtTop);
}

void TDirectoryListBox::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    if (m_scrollPending)
        ScrollToFolder();
}

std::string TDirectoryListBox::RowPath(int row) const
{
    const QListWidgetItem* it = item(row);
    if (!it)
        return {};
    return it->data(PathRole).toByteArray().toStdString();
}

// Called from the key and mouse handlers: the error is reported here, so
// that none passes through Qt's code.
void TDirectoryListBox::OpenRow(int row)
{
    ReportErrors([&] { SetFolder(RowPath(row)); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        event->accept();
        OpenRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        OpenRow(index.row());
}
