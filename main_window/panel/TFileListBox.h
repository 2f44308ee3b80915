#pragma once
#include "platform/FileServices.h"
#include "platform/NameTable.h"

#include <QListView>
#include <string>
#include <vector>

class FileListModel;
class FolderWatch;
class QTimer;

// The file list of a panel: the ordinary files of one folder that match the
// mask, sorted without regard to case. Rows keep the exact name bytes. The
// list follows its folder on disk: changes made by anyone are shown shortly
// after, in one refill for a burst of them, unless refills are held.
class TFileListBox : public QListView {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    int Count() const;
    // Exact bytes of row i; throws EListError for a row that does not exist.
    std::string Item(int i) const;
    // The row's inode number as the listing read it; 0 where the listing gives none.
    unsigned long long ItemId(int i) const;
    // The row as shown (UTF-8, or the bytes read as Windows-1251); throws like Item.
    QString DisplayItem(int i) const;

    // The highlighted row; -1 when no row is highlighted (after a fill, after
    // a click below the last row, in an empty list).
    int ItemIndex() const;
    // Highlights row i and scrolls it into view; a row that does not exist highlights nothing.
    void SetItemIndex(int i);

    // Reads the folder again; afterwards no row is highlighted.
    // Throws EInOutError when the folder cannot be read; the rows then stay.
    // A folder that is gone is told by folderGone first: when the list has
    // been given another folder meanwhile (by its folder list), that one is
    // shown and nothing is thrown.
    void Reread();

    const std::string& Mask() const;
    // Refills when the text differs exactly; throws like Reread (mask then unchanged).
    void SetMask(const std::string& mask);

    const std::string& Directory() const;
    // The folder's subfolders, as the fill that read the rows found them.
    const NameTable& Subfolders() const { return m_subfolders; }
    // Refills when the folder differs; throws like Reread (folder then unchanged).
    void SetDirectory(const std::string& folder);

    // While held (a renaming command runs and works on the rows as they
    // are), changes on disk are only noted; releasing refills if there were any.
    // Held unwatched, the list of the folder a command renames in stops
    // watching it until it is next read: the command re-reads it when done,
    // and the kernel need not queue a notice for each of its renames.
    void SetRefillsHeld(bool held, bool unwatched = false);

    // Tells the user, once, of move journals found damaged (their paths) by a
    // reading of the list's folder or by a command's work in it.
    void TellRecovery(const RecoveryReport& recovery);

    // How long changes on disk are gathered before the list shows them; at
    // least twice as long as the last such refill took.
    static constexpr int FollowDelayMs = 300;

Q_SIGNALS:
    void filled();
    // The list's folder is no longer there (deleted, moved away, or no folder
    // now): found by a re-read or by following the disk. The rows stay unless
    // a handler gives the list another folder.
    void folderGone();
    // A refill for changes on disk is done: the folder's entries changed.
    void diskFollowed();

protected:
    // A right click highlights the row under the pointer, or none below the
    // last row, before the context menu opens.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Fill(const std::string& folder, const std::string& mask);
    // Watched anew: a folder made again at the same path is another one.
    void WatchAgain();
    // After a re-read failed: true when the folder is gone and the list now
    // shows another one (see folderGone).
    bool LeftGoneFolder();
    void OnDiskChanged();
    // The refill for changes on disk: keeps the highlighted row (by name),
    // the rows in view and the focus.
    void FollowDisk();

    FileListModel* m_model;
    FolderWatch* m_watch;
    QTimer* m_followTimer;
    bool m_refillsHeld = false;
    bool m_changedWhileHeld = false;
    bool m_unwatched = false;
    std::string m_directory;
    std::string m_mask = "*.*";
    NameTable m_subfolders;
};
