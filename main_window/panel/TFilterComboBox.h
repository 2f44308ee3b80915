#pragma once
#include <QColor>
#include <QComboBox>
#include <string>
#include <vector>

class TFileListBox;

// The filter selector: entries from a "text|mask|text|mask" filter; a pick
// writes the mask to the linked file list, then emits Change(). Nothing is
// written at start or when the entries are set.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void SetFilter(const QString& filter);
    void SetFileList(TFileListBox* list);
    std::string Mask() const;   // mask of the shown entry, "" when there is none

    // Background of the closed selector and of its drop-down list, with a
    // text colour that can be read on it.
    void SetColor(const QColor& color);
    QColor Color() const;

Q_SIGNALS:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Pick(int index);

    TFileListBox* m_fileList = nullptr;
    std::vector<std::string> m_masks;
    QColor m_color;
    QColor m_text;   // readable on m_color
    bool m_colored = false;
};

// preferred when it stands out on background, else black or white, whichever does.
QColor ReadableTextColor(const QColor& background, const QColor& preferred);
