#pragma once
#include <QComboBox>
#include <string>
#include <vector>

class TFileListBox;

// The filter selector: entries from a "text|mask|text|mask" filter; a pick
// writes the mask to the linked file list, then emits Change().
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void SetFilter(const QString& filter);
    void SetFileList(TFileListBox* list);
    std::string Mask() const;   // mask of the shown entry

Q_SIGNALS:
    void Change();
};
