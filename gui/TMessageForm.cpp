#include "TMessageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct ButtonInfo {
    TMsgDlgBtn Flag;
    const char* Name;
    const char* Caption;
    TModalResult Result;
};

// Left to right, whatever order the caller names them in.
constexpr ButtonInfo ButtonTable[] = {
    { mbYes, "Yes", "&Yes", mrYes },
    { mbNo, "No", "&No", mrNo },
    { mbDa, "Da", "&Да", mrYes },
    { mbNet, "Net", "&Нет", mrNo },
    { mbOK, "OK", "OK", mrOk },
    { mbCancel, "Cancel", "Cancel", mrCancel },
    { mbAbort, "Abort", "&Abort", mrAbort },
};

bool HasIcon(TMsgDlgType type, QStyle::StandardPixmap& pixmap)
{
    switch (type) {
    case mtWarning: pixmap = QStyle::SP_MessageBoxWarning; return true;
    case mtError: pixmap = QStyle::SP_MessageBoxCritical; return true;
    case mtInformation: pixmap = QStyle::SP_MessageBoxInformation; return true;
    case mtConfirmation: pixmap = QStyle::SP_MessageBoxQuestion; return true;
    case mtCustom: break;
    }
    return false;
}

// A label wraps only where a word may break, so a word wider than the line
// (a long file name) would run past its right edge: such a word gets
// invisible break points between its characters.
QString BreakableText(const QString& text, const QFontMetrics& metrics, int width)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString result = text;
    QList<QRegularExpressionMatch> overlong;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        if (metrics.horizontalAdvance(match.captured()) > width)
            overlong.prepend(match);
    }
    // From the end, so earlier offsets stay valid
    for (const QRegularExpressionMatch& match : std::as_const(overlong)) {
        const QString piece = match.captured();
        QString broken;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            if (from > 0)
                broken += QChar(0x200B);
            broken += piece.mid(from, to - from);
            from = to;
        }
        result.replace(match.capturedStart(), match.capturedLength(), broken);
    }
    return result;
}

QScreen* ScreenFor(const QWidget* widget)
{
    if (widget != nullptr && widget->screen() != nullptr)
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

TMessageForm::TMessageForm(const QString& caption, const QString& text, TMsgDlgType type,
                           TMsgDlgButtons buttons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TMessageForm"));
    setWindowTitle(caption);
    setFont(QApplication::font("QMessageBox"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Icon and text side by side
    auto* body = new QHBoxLayout();
    body->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
    outer->addLayout(body);
    QStyle::StandardPixmap pixmap {};
    if (HasIcon(type, pixmap)) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
        image->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        body->addWidget(image, 0, Qt::AlignTop);
    }

    // The text, plain (file names may hold "<" and "&"), wrapped at half the screen width
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    const QScreen* screen = ScreenFor(parent);
    const int wrapWidth = screen != nullptr ? screen->geometry().width() / 2 : 640;
    message->setText(BreakableText(text, QFontMetrics(message->font()), wrapWidth));
    message->setAccessibleName(text);
    // A word-wrapping label would pick a width of its own; short texts keep
    // their natural width, and a path too long for a line breaks anywhere.
    const QRect textRect = QFontMetrics(message->font())
                               .boundingRect(QRect(0, 0, wrapWidth, 0),
                                             Qt::AlignLeft | Qt::TextWordWrap, message->text());
    message->setFixedWidth(qMin(wrapWidth, textRect.width() + 1));
    body->addWidget(message, 1, Qt::AlignTop);

    // A short text and one button would make a window too narrow for its
    // caption, which the title bar then cuts ("Ko… lo").
    const QMargins margins = outer->contentsMargins();
    outer->addStrut(CaptionWidth(caption, this) - margins.left() - margins.right());

    // Buttons side by side, centred under the text
    auto* row = new QHBoxLayout();
    outer->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    outer->addLayout(row);
    row->addStretch(1);
    for (const ButtonInfo& info : ButtonTable) {
        if ((buttons & info.Flag) == 0)
            continue;
        auto* button = new QPushButton(QString::fromUtf8(info.Caption), this);
        button->setObjectName(QString::fromLatin1(info.Name));
        // autoDefault lets Enter press whichever button has the focus.
        button->setAutoDefault(true);
        button->setMinimumWidth(qMax(button->sizeHint().width(), 75));
        const int result = info.Result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(button);
        Buttons.append(button);
    }
    row->addStretch(1);

    for (const char* name : { "Cancel", "No", "Net", "OK" }) {
        EscapeButton = findChild<QPushButton*>(QString::fromLatin1(name));
        if (EscapeButton != nullptr)
            break;
    }

    if (!Buttons.isEmpty()) {
        Buttons.first()->setDefault(true);
        Buttons.first()->setFocus(Qt::OtherFocusReason);
    }
}

int TMessageForm::CaptionWidth(const QString& caption, const QWidget* widget)
{
    // The platform's title bar font where it tells one (Windows does).
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int titleBar =
        std::max(widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget), metrics.height() + 8);
    return metrics.horizontalAdvance(caption) + 4 * titleBar;
}

int TMessageForm::Execute()
{
    setResult(mrNone);
    return exec();
}

void TMessageForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Here the layout and the style have settled the final size.
    if (!event->spontaneous())
        CentreOnScreen();
    if (!Buttons.isEmpty())
        Buttons.first()->setFocus(Qt::ActiveWindowFocusReason);
}

void TMessageForm::CentreOnScreen()
{
    const QScreen* screen = ScreenFor(parentWidget());
    if (screen == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    // As in a message box, the bare access letter presses its button too.
    const Qt::KeyboardModifiers chords = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    if ((event->modifiers() & chords) == 0 && event->key() != 0) {
        for (QPushButton* button : std::as_const(Buttons)) {
            const QKeySequence shortcut = button->shortcut();
            if (!shortcut.isEmpty() && shortcut[0].key() == event->key()) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::closeEvent(QCloseEvent* event)
{
    // The close box answers as Cancel would, whatever the buttons.
    if (isVisible())
        done(mrCancel);
    event->accept();
}

void TMessageForm::reject()
{
    // Escape presses the cancelling button; without one it does nothing.
    if (EscapeButton != nullptr)
        EscapeButton->click();
}
