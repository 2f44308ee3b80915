#pragma once
#include <QIcon>
#include <QListWidget>
#include <string>
#include <utility>

class TFileListBox;
class TDriveComboBox;

// The folder list: the path from "/" down to the folder, then its subfolders,
// indented by depth like a tree; open-folder pictures mark the path, closed
// ones the subfolders. Opening a row (double click, Enter) enters it; a single
// click only highlights.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    void SetFileList(TFileListBox* list);
    void SetDriveComboBox(TDriveComboBox* drive);   // set by the drive selector's link

    // Without a trailing "/", except "/" itself; empty before the first folder is entered.
    std::string Folder() const;
    // Empty or same path does nothing; a trailing "/" is accepted, a relative
    // path is taken inside the current folder. Throws EInOutError when the
    // folder cannot be entered; the folder list and the file list then keep
    // their folder and rows.
    void SetFolder(const std::string& path);

    // The folder shown went away (its file list found it gone): the nearest
    // folder above it that can be entered is shown instead, and folderGone
    // tells the user's note. Nothing changes where none can be entered.
    void LeaveGoneFolder();
    // The note of the last LeaveGoneFolder, once; "" when another folder has
    // been entered since, or it was taken already.
    QString TakeGoneNote() { return std::exchange(m_goneNote, QString()); }
    // The status line's note when the folder gone went away and now is shown:
    // "Папки «Отчёты» больше нет; открыта «Документы»", by their names.
    static QString FolderGoneText(const std::string& gone, const std::string& now);

    // Full path of a row (exact bytes); "" for a row that does not exist.
    std::string RowPath(int row) const;
    // Enters the folder of a row, as a double click does; a folder that
    // cannot be entered is told in the general error report.
    void OpenRow(int row);
    // Levels below "/" of a row's folder: 0 for "/" itself.
    int RowDepth(int row) const;

    // How far a row's picture and name stand in from the left edge.
    int RowIndent(int row) const;
    // Indent of one level, in pixels, where the path is not too deep for it.
    static constexpr int LevelIndent = 10;
    static QIcon OpenFolderIcon();
    static QIcon ClosedFolderIcon();

    // Height of every row, from the style and the font.
    int RowHeight() const;
    // The tallest height up to maxHeight at which the last visible row is whole.
    int HeightForWholeRows(int maxHeight) const;

Q_SIGNALS:
    void folderChanged();
    // After LeaveGoneFolder has shown another folder (folderChanged came first).
    void folderGone(const QString& note);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows(const std::string& folder, const std::vector<std::string>& subfolders);
    // The folder's subfolders as they are now, sorted; throws as reading does.
    static std::vector<std::string> ReadSubfolders(const std::string& folder);
    // After the folder's entries changed on disk: its subfolder rows follow,
    // the highlighted row (by path) and the scroll position stay.
    void FollowSubfolders();
    void ScrollToFolder();

    TFileListBox* m_fileList = nullptr;
    TDriveComboBox* m_drive = nullptr;
    std::string m_folder;
    int m_folderRow = -1;
    bool m_scrollPending = false;
    QString m_goneNote;
};
