#include "TDirectoryListBox.h"

#include "FolderListing.h"
#include "TDriveComboBox.h"
#include "TFileListBox.h"

#include <QByteArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <cerrno>
#include <cstdint>
#include <vector>

#include <unistd.h>

namespace {

constexpr int PathRole = Qt::UserRole;

std::string CurrentFolder()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

QListWidgetItem* MakeRow(const QIcon& icon, const QString& text, const std::string& path)
{
    auto* item = new QListWidgetItem(icon, text);
    item->setData(PathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    return item;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    // Small pictures keep the rows as tall as the file list's, so more folders show.
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TDirectoryListBox::SetFileList(TFileListBox* list)
{
    m_fileList = list;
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
    const NameTable names = ReadFolderEntries(folder, EntryKind::Folder);
    std::vector<std::uint32_t> all(names.Size());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<std::string> subfolders;
    subfolders.reserve(names.Size());
    for (const std::uint32_t i : SortedOrder(names, std::move(all)))
        subfolders.emplace_back(names.At(i));
    if (m_fileList)
        m_fileList->SetDirectory(folder);

    m_folder = folder;
    ShowRows(folder, subfolders);
    // The selector only follows: it must not enter a folder of its own.
    if (m_drive)
        m_drive->ShowVolumeOf(folder);
    Q_EMIT folderChanged();
}

void TDirectoryListBox::ShowRows(const std::string& folder, const std::vector<std::string>& subfolders)
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);
    clear();
    // The path from "/" down to the folder, one row per level.
    addItem(MakeRow(openIcon, QStringLiteral("/"), "/"));
    std::string levelPath;
    std::size_t start = 1;
    while (start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string_view part = std::string_view(folder).substr(start, end - start);
        levelPath = JoinPath(levelPath.empty() ? "/" : levelPath, part);
        addItem(MakeRow(openIcon, DisplayText(part), levelPath));
        start = end + 1;
    }
    const int folderRow = count() - 1;
    // Then the subfolders.
    for (const std::string& name : subfolders)
        addItem(MakeRow(closedIcon, DisplayText(name), JoinPath(folder, name)));
    setCurrentRow(folderRow);
    scrollToItem(item(folderRow));
}

std::string TDirectoryListBox::RowPath(int row) const
{
    const QListWidgetItem* it = item(row);
    if (!it)
        return {};
    return it->data(PathRole).toByteArray().toStdString();
}

void TDirectoryListBox::OpenRow(int row)
{
    SetFolder(RowPath(row));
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
