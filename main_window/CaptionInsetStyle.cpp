/*
 * Moves a group box caption, or its check box, right from where the base style puts it; other
 * rectangles pass through unchanged.
 */
#include "CaptionInsetStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

CaptionInsetStyle::CaptionInsetStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

QRect CaptionInsetStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl sub, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_GroupBox || (sub != SC_GroupBoxLabel && sub != SC_GroupBoxCheckBox))
        return rect;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!box || (box->textAlignment & Qt::AlignHorizontal_Mask & ~Qt::AlignLeft) != 0)
        return rect;
    // With the box at 0 and a caption at 2, shift is 0 + 6 - 2 = 4; a caption at 6 or further
    // stays.
    const int shift = option->rect.left() + Inset - rect.left();
    if (shift > 0)
        rect.translate(shift, 0);
    return rect;
}
