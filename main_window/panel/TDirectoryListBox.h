#pragma once
#include <QListWidget>
#include <string>

class TFileListBox;
class TDriveComboBox;

// The folder list: the path from "/" down to the folder, then its subfolders.
// Opening a row (double click, Enter) enters it.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    void SetFileList(TFileListBox* list);
    void SetDriveComboBox(TDriveComboBox* drive);   // set by the drive selector's link

    // Without a trailing "/", except "/" itself.
    std::string Folder() const;
    // Empty or same path does nothing; a trailing "/" is accepted.
    // Throws EInOutError when the folder cannot be entered (lists unchanged).
    void SetFolder(const std::string& path);

Q_SIGNALS:
    void folderChanged();
};
