#include "TFilterComboBox.h"

#include "main_window/panel/NamedComboAccessible.h"

#include "main_window/panel/TFileListBox.h"
#include "gui/ReportErrors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <cmath>

TFilterComboBox::TFilterComboBox(QWidget* parent)
    : QComboBox(parent)
{
    NamedComboAccessible::Install();
    setEditable(false);
    // activated, not currentIndexChanged: only the user's pick writes the mask.
    // The slot reports its own errors: none may pass through Qt's code.
    connect(this, &QComboBox::activated, this, [this](int index) { ReportErrors([&] { Pick(index); }); });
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
    if (m_colored)
        SetColor(m_color);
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
    m_color = color;
    m_colored = true;
    QPalette pal = palette();
    // Fusion paints a closed, non-editable combo box with Button; the list uses Base.
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        pal.setColor(role, color);
    // Text stays readable whatever the desktop's palette: dark on a light field.
    const QColor text = ReadableTextColor(color, QApplication::palette().color(QPalette::Text));
    m_text = text;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        pal.setColor(role, text);
    setPalette(pal);
    update();

    // The drop-down list: where the style draws it as a menu, the rows take
    // their colours from the items rather than from the selector.
    for (int i = 0; i < count(); ++i) {
        setItemData(i, color, Qt::BackgroundRole);
        setItemData(i, text, Qt::ForegroundRole);
    }
    view()->setPalette(pal);
    if (QWidget* popup = view()->window(); popup != window())
        popup->setPalette(pal);
}

// Not every style paints the closed selector from the palette: the Windows
// style fills its field with the selection colour while it has the focus, and
// Windows' own theme (windowsvista) draws it as the system's button whatever
// the palette says. So the frame and the arrow are the style's, and the field
// with its text is painted here in the colour, a focus frame marking the focus.
void TFilterComboBox::paintEvent(QPaintEvent* event)
{
    if (!m_colored) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(field, m_color);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = field.adjusted(1, 1, -1, -1);
        focus.backgroundColor = m_color;
        focus.palette.setColor(QPalette::WindowText, m_text);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    // The text in the colour readable on the field, also where a style would
    // write a focused field's text in the colour of a selection.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        option.palette.setColor(role, m_text);
    option.state &= ~QStyle::State_HasFocus;
    painter.setPen(m_text);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QColor ReadableTextColor(const QColor& background, const QColor& preferred)
{
    const auto luminance = [](const QColor& c) {
        return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    };
    const double lb = luminance(background);
    const double lp = luminance(preferred);
    if (std::abs(lb - lp) >= 0.45)
        return preferred;
    return lb > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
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
