#pragma once
#include <QProxyStyle>

// The application's style, with group box captions moved in from the box's
// left edge so that they never touch the frame or the panel next to the box.
class CaptionInsetStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Follows the application's style of the moment.
    CaptionInsetStyle();

    // How far a left-aligned caption starts from the box's edge, in pixels.
    static constexpr int Inset = 6;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
};
