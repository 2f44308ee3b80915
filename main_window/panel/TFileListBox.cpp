#include "TFileListBox.h"

#include "main_window/panel/FileListModel.h"
#include "renaming/FolderListing.h"
#include "main_window/panel/WaitCursor.h"
#include "platform/DamagedJournalText.h"
#include "platform/UnfinishedMoveText.h"
#include "gui/Dialogs.h"
#include "platform/FolderCheck.h"
#include "platform/FolderWatch.h"
#include "platform/PlatformErrors.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>


TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent)
    , m_model(new FileListModel(this))
    , m_watch(new FolderWatch(this))
    , m_followTimer(new QTimer(this))
{
    // Uniform rows let the view lay out 100,000 names without measuring each.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);

    // Not restarted by later changes: a steady stream of them still shows
    // at intervals, and a burst costs one refill per interval.
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(FollowDelayMs);
    connect(m_watch, &FolderWatch::changed, this, &TFileListBox::OnDiskChanged);
    connect(m_followTimer, &QTimer::timeout, this, &TFileListBox::FollowDisk);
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

unsigned long long TFileListBox::ItemId(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return m_model->Id(i);
}

QString TFileListBox::DisplayItem(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return DisplayText(m_model->Name(i));
}

int TFileListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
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
    WatchAgain();
    try {
        Fill(m_directory, m_mask);
    } catch (const EPlatformError&) {
        if (!LeftGoneFolder())
            throw;
    }
}

void TFileListBox::WatchAgain()
{
    // Not watched meanwhile: Fill watches it again.
    if (!m_unwatched && !m_directory.empty())
        m_watch->SetFolder(m_directory);
}

bool TFileListBox::LeftGoneFolder()
{
    if (m_directory.empty())
        return false;
    const FolderAccess access = CheckFolderAccess(m_directory);
    if (access != FolderAccess::Missing && access != FolderAccess::NotFolder)
        return false;
    const std::string gone = m_directory;
    Q_EMIT folderGone();
    return m_directory != gone;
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
    // Watched before it is read, so that no change falls between the two.
    m_watch->SetFolder(folder);
    const bool wasUnwatched = std::exchange(m_unwatched, false);
    try {
        Fill(folder, m_mask);
    } catch (...) {
        m_watch->SetFolder(m_directory);
        if (wasUnwatched)
            m_changedWhileHeld = true;
        throw;
    }
    m_directory = folder;
}

// Told once the event loop runs again, so that no dialog opens in the middle
// of a fill.
void TFileListBox::TellRecovery(const RecoveryReport& recovery)
{
    if (!recovery.damagedJournals.empty())
        QTimer::singleShot(0, this, [text = DamagedJournalText(recovery.damagedJournals)] { ShowMessage(text); });
    // The window passes through other folders of the volume on its way to the
    // one it opens: a move that the folder opened next has finished is not told.
    if (!recovery.unfinished.empty())
        QTimer::singleShot(0, this, [moves = recovery.unfinished] {
            std::vector<UnfinishedMove> still;
            std::copy_if(moves.begin(), moves.end(), std::back_inserter(still), MoveUnfinished);
            if (!still.empty())
                ShowMessage(UnfinishedMoveText(still));
        });
    if (!recovery.landedAside.empty())
        QTimer::singleShot(0, this, [text = LandedAsideText(recovery.landedAside)] { ShowMessage(text); });
}

void TFileListBox::Fill(const std::string& folder, const std::string& mask)
{
    const WaitCursor wait;
    if (m_unwatched) {
        m_watch->SetFolder(folder);
        m_unwatched = false;
    }
    // Changes noted so far are all in what is read now.
    m_followTimer->stop();
    m_changedWhileHeld = false;
    NameTable names;
    NameTable subfolders;
    RecoveryReport recovery;
    if (!folder.empty()) {
        FileListing listing = ReadFileListing(folder);
        names = std::move(listing.files);
        subfolders = std::move(listing.folders);
        recovery = std::move(listing.recovery);
    }
    m_subfolders = std::move(subfolders);
    TellRecovery(recovery);

    std::vector<std::uint32_t> rows = MaskedOrder(names, mask);
    m_model->SetRows(std::move(names), std::move(rows));
    // Keyboard focus on the first row, nothing highlighted.
    if (Count() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
    Q_EMIT filled();
}

void TFileListBox::SetRefillsHeld(bool held, bool unwatched)
{
    m_refillsHeld = held;
    if (held && unwatched && !m_unwatched) {
        m_watch->SetFolder({});
        m_unwatched = true;
    }
    if (!held && m_unwatched) {
        // Not read again since the watch was given up: what changed meanwhile is unknown.
        m_watch->SetFolder(m_directory);
        m_unwatched = false;
        m_changedWhileHeld = true;
    }
    if (!held && m_changedWhileHeld)
        m_followTimer->start();
}

void TFileListBox::OnDiskChanged()
{
    if (m_refillsHeld)
        m_changedWhileHeld = true;
    else if (!m_followTimer->isActive())
        m_followTimer->start();
}

void TFileListBox::FollowDisk()
{
    if (m_refillsHeld) {
        m_changedWhileHeld = true;
        return;
    }
    // A name listed twice (two mask parts) is found again at the same copy.
    const auto rowOf = [this](int row) {
        const std::string_view name = m_model->Name(row);
        int copy = 0;
        while (row - copy > 0 && m_model->Name(row - copy - 1) == name)
            ++copy;
        return std::make_pair(std::string(name), copy);
    };
    const int highlighted = ItemIndex();
    const auto kept = highlighted >= 0 ? rowOf(highlighted) : std::make_pair(std::string(), -1);
    const int top = indexAt(QPoint(0, 0)).row();
    const auto topRow = top >= 0 ? rowOf(top) : std::make_pair(std::string(), -1);
    const int scrolled = verticalScrollBar()->value();

    QElapsedTimer cost;
    cost.start();
    WatchAgain();
    try {
        Fill(m_directory, m_mask);
    } catch (const EPlatformError&) {
        // The folder went away: the folder list leaves it. One that cannot be
        // read now keeps its rows, as after any fill that fails; nobody
        // asked, so nothing is reported.
        LeftGoneFolder();
        return;
    }
    Q_EMIT diskFollowed();

    if (kept.second >= 0) {
        const int row = m_model->FindRow(kept.first, kept.second);
        if (row >= 0)
            selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    }
    const int newTop = topRow.second >= 0 ? m_model->FindRow(topRow.first, topRow.second) : -1;
    if (newTop >= 0)
        scrollTo(m_model->index(newTop), QAbstractItemView::PositionAtTop);
    else
        verticalScrollBar()->setValue(scrolled);
    // During a long burst of changes the list refills at most a third of the time.
    m_followTimer->setInterval(std::max<int>(FollowDelayMs, static_cast<int>(2 * cost.elapsed())));
}

void TFileListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex under = indexAt(event->position().toPoint());
        if (under.isValid())
            selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect);
        else
            clearSelection();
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
