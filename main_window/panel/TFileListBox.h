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
    // The row as shown (UTF-8, or the bytes read as Windows-1251).
    QString DisplayItem(int i) const;

    // The row holding the keyboard focus (the first row after a fill), -1 when empty.
    int ItemIndex() const;
    // Highlights row i and scrolls it into view; a row that does not exist highlights nothing.
    void SetItemIndex(int i);

    void Reread();

    const std::string& Mask() const;
    void SetMask(const std::string& mask);          // refills when the text differs exactly

    const std::string& Directory() const;
    void SetDirectory(const std::string& folder);   // refills when it differs without regard to case

Q_SIGNALS:
    void filled();

protected:
    void mousePressEvent(QMouseEvent* event) override;   // a right click keeps the row
};
