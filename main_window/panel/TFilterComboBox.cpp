#include "TFilterComboBox.h"

#include "TFileListBox.h"

#include <QStringList>

TFilterComboBox::TFilterComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // activated, not currentIndexChanged: only the user's pick writes the mask.
    connect(this, &QComboBox::activated, this, &TFilterComboBox::Pick);
}

void TFilterComboBox::SetFilter(const QString& filter)
{
    clear();
    m_masks.clear();
    const QStringList fields = filter.split(QLatin1Char('|'));
    // A text without its mask at the end makes no entry.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        m_masks.push_back(fields[i + 1].toStdString());
        addItem(fields[i]);
    }
}

void TFilterComboBox::SetFileList(TFileListBox* list)
{
    m_fileList = list;
}

std::string TFilterComboBox::Mask() const
{
    const int i = currentIndex();
    return i >= 0 && static_cast<std::size_t>(i) < m_masks.size() ? m_masks[static_cast<std::size_t>(i)]
                                                                  : std::string();
}

void TFilterComboBox::SetColor(const QColor& color)
{
    QPalette pal = palette();
    // Fusion paints a closed, non-editable combo box with Button; the list uses Base.
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        pal.setColor(role, color);
    setPalette(pal);
}

QColor TFilterComboBox::Color() const
{
    return palette().color(QPalette::Button);
}

void TFilterComboBox::Pick(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_masks.size())
        return;
    if (m_fileList)
        m_fileList->SetMask(m_masks[static_cast<std::size_t>(index)]);
    Q_EMIT Change();
}
