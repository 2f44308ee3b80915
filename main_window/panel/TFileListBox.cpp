#include "TFileListBox.h"

#include "FileListModel.h"
#include "FolderListing.h"
#include "MaskMatch.h"
#include "PlatformErrors.h"
#include "WaitCursor.h"

#include <QMouseEvent>

#include <cstdint>
#include <vector>

namespace {

// Parts that take every name need no matcher: the common "*.*" stays a plain copy.
bool MatchesEveryName(const std::string& part)
{
    return part == "*" || part == "*.*";
}

} // namespace

TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent)
    , m_model(new FileListModel(this))
{
    // Uniform rows let the view lay out 100,000 names without measuring each.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
}

int TFileListBox::Count() const
{
    return m_model->rowCount();
}

std::string TFileListBox::Item(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return std::string(m_model->Name(i));
}

QString TFileListBox::DisplayItem(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return DisplayText(m_model->Name(i));
}

int TFileListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TFileListBox::SetItemIndex(int i)
{
    if (i < 0 || i >= Count()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(i);
    if (index == currentIndex() && selectionModel()->isSelected(index))
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TFileListBox::Reread()
{
    Fill(m_directory, m_mask);
}

const std::string& TFileListBox::Mask() const
{
    return m_mask;
}

void TFileListBox::SetMask(const std::string& mask)
{
    if (mask == m_mask)
        return;
    Fill(m_directory, mask);
    m_mask = mask;
}

const std::string& TFileListBox::Directory() const
{
    return m_directory;
}

void TFileListBox::SetDirectory(const std::string& folder)
{
    // Compared exactly: on Linux "Docs" and "docs" are two folders.
    if (folder == m_directory)
        return;
    Fill(folder, m_mask);
    m_directory = folder;
}

void TFileListBox::Fill(const std::string& folder, const std::string& mask)
{
    const WaitCursor wait;
    NameTable names;
    if (!folder.empty())
        names = ReadFolderEntries(folder, EntryKind::File);

    // How often each name is listed: once per mask part that it matches.
    std::vector<std::uint32_t> copies(names.Size(), 0);
    for (const std::string& part : SplitMask(mask)) {
        if (MatchesEveryName(part)) {
            for (std::uint32_t& c : copies)
                ++c;
            continue;
        }
        if (part.empty())
            continue;
        std::string name;
        for (std::size_t i = 0; i < names.Size(); ++i) {
            name.assign(names.At(i));
            if (MatchMaskPart(name, part))
                ++copies[i];
        }
    }
    std::vector<std::uint32_t> matched;
    std::size_t rowCount = 0;
    for (std::uint32_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == 0)
            continue;
        matched.push_back(i);
        rowCount += copies[i];
    }

    // Equal names stay adjacent because each is placed once and then repeated.
    std::vector<std::uint32_t> rows;
    rows.reserve(rowCount);
    for (const std::uint32_t i : SortedOrder(names, std::move(matched)))
        rows.insert(rows.end(), copies[i], i);

    m_model->SetRows(std::move(names), std::move(rows));
    // Keyboard focus on the first row, nothing highlighted.
    if (Count() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
    Q_EMIT filled();
}

void TFileListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}
