#pragma once
#include <QListView>
#include <string>

class FileListModel;

// The file list of a panel: the ordinary files of one folder that match the
// mask, sorted without regard to case. Rows keep the exact name bytes.
class TFileListBox : public QListView {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    int Count() const;
    // Exact bytes of row i; throws EListError for a row that does not exist.
    std::string Item(int i) const;
    // The row as shown (UTF-8, or the bytes read as Windows-1251); throws like Item.
    QString DisplayItem(int i) const;

    // The row holding the keyboard focus (the first row after a fill), -1 when empty.
    int ItemIndex() const;
    // Highlights row i and scrolls it into view; a row that does not exist highlights nothing.
    void SetItemIndex(int i);

    // Reads the folder again; afterwards no row is highlighted.
    // Throws EInOutError when the folder cannot be read; the rows then stay.
    void Reread();

    const std::string& Mask() const;
    // Refills when the text differs exactly; throws like Reread (mask then unchanged).
    void SetMask(const std::string& mask);

    const std::string& Directory() const;
    // Refills when the folder differs; throws like Reread (folder then unchanged).
    void SetDirectory(const std::string& folder);

Q_SIGNALS:
    void filled();

protected:
    // A right click keeps the highlighted row: the context menu acts on it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Fill(const std::string& folder, const std::string& mask);

    FileListModel* m_model;
    std::string m_directory;
    std::string m_mask = "*.*";
};
