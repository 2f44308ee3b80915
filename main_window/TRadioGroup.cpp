/*
 * Builds radio buttons from a list of texts and places them in a grid. A button's id in the group
 * is its item's index, which links the texts, the choice and the grid position. Changing the items
 * or the column count lays the grid out again.
 */
#include "TRadioGroup.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_grid(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_grid->setContentsMargins(8, 0, 8, 2);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(0);
}

void TRadioGroup::SetColumns(int columns)
{
    // Relayout divides by this number, so it must not be zero.
    m_columns = std::max(1, columns);
    Relayout();
}

void TRadioGroup::SetItems(const QStringList& items)
{
    const auto old = m_group->buttons();
    for (QAbstractButton* b : old) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // Takes the group's object name as it is now, so that has to be set before the items.
        b->setObjectName(objectName() + QStringLiteral("_Item%1").arg(i));
        m_group->addButton(b, i);
    }
    Relayout();
}

int TRadioGroup::Count() const
{
    return static_cast<int>(m_group->buttons().size());
}

QWidget* TRadioGroup::Button(int i) const
{
    return m_group->button(i);
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int i)
{
    if (QAbstractButton* b = m_group->button(i))
        b->setChecked(true);
}

void TRadioGroup::Relayout()
{
    const int count = Count();
    if (count == 0)
        return;
    // Rounded up: 5 items in 2 columns give 3 rows, so items 0 to 2 fill the first column and 3
    // and 4 the second.
    const int rows = (count + m_columns - 1) / m_columns;
    for (int i = 0; i < count; ++i) {
        QAbstractButton* b = m_group->button(i);
        m_grid->removeWidget(b);
        m_grid->addWidget(b, i % rows, i / rows);
    }
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(c, 1);
}
