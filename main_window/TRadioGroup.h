#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A captioned group of radio buttons laid out in columns, filled column by column;
// exactly one item is chosen.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void SetColumns(int columns);
    void SetItems(const QStringList& items);
    int Count() const;
    QWidget* Button(int i) const;

    int ItemIndex() const;        // -1 when nothing is chosen
    void SetItemIndex(int i);

private:
    void Relayout();

    QButtonGroup* m_group;
    QGridLayout* m_grid;
    int m_columns = 1;
};
