#include "ExtensionPage.h"

#include "main_window/PreviewWindow.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "name_rules/__Str.h"
#include "name_rules/NameRules.h"
#include "gui/ReportErrors.h"
#include "platform/FileServices.h"
#include "platform/FolderExistence.h"
#include "platform/FolderPaths.h"
#include "platform/OpenFolder.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QColor Yellow(255, 255, 0);

// The background of edit fields, which the mask input and the filter selector
// hand back to each other with the yellow.
QColor EditWindowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

void SetBackground(QLineEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Text, ReadableTextColor(color, QApplication::palette().color(QPalette::Text)));
    edit->setPalette(p);
}

// The desktop's font may be wider than the one the layout was drawn for: a
// label then moves left rather than run under its edit. Its text stands on
// the line of the edit's text. The label names the edit for screen readers.
void PlaceLabel(QLabel* label, int x, QWidget* buddy)
{
    label->setBuddy(buddy);
    label->adjustSize();
    const int y = buddy->y() + (buddy->height() - label->height()) / 2;
    label->move(std::min(x, buddy->x() - 4 - label->width()), y);
}

} // namespace

ExtensionPage::ExtensionPage(QTabWidget* notebook, QStyle* captionStyle)
{
    QFrame* page = NewPagePanel(notebook, "Panel6", QStringLiteral("Расширения"));

    // Mask and new extension
    auto* group = new QGroupBox(QStringLiteral("Файлы переименовать : "), page);
    group->setObjectName(QStringLiteral("GroupBox3"));
    group->setStyle(captionStyle);
    m_mask = new QLineEdit(QStringLiteral("*.*"), group);
    m_mask->setObjectName(QStringLiteral("EditFExt"));
    m_extension = new QLineEdit(group);
    m_extension->setObjectName(QStringLiteral("EditExt"));
    // The edits sit inside the frame, under the caption, wherever the style
    // draws them: the group is as tall as its caption, frame and edits need.
    const int editHeight = std::max(21, m_mask->sizeHint().height());
    const QMargins frame = group->contentsMargins();
    group->setGeometry(2, 2, 632, std::max(39, frame.top() + editHeight + frame.bottom() + 4));
    const QRect inside = group->contentsRect();
    const int editTop = inside.top() + (inside.height() - editHeight) / 2;
    m_mask->setGeometry(128, editTop, 57, editHeight);
    m_extension->setGeometry(368, editTop, 57, editHeight);
    auto* maskLabel = new QLabel(QStringLiteral("Маска файлов  : "), group);
    maskLabel->setObjectName(QStringLiteral("Label2"));
    PlaceLabel(maskLabel, 8, m_mask);
    auto* extensionLabel = new QLabel(QStringLiteral("Новое расширение : "), group);
    extensionLabel->setObjectName(QStringLiteral("Label1"));
    PlaceLabel(extensionLabel, 248, m_extension);

    // Folder and file panel right under the group, as tall as in the layout
    // while it keeps clear of the buttons
    QFrame* panelFrame = NewSunkenPanel(page, "Panel7");
    const int panelTop = group->geometry().bottom() + 1;
    panelFrame->setGeometry(2, panelTop, 632, std::min(220, 296 - 6 - panelTop));
    m_panel = std::make_unique<FilePanel>(panelFrame, 2, captionStyle);
    m_panel->Filter()->SetColor(Yellow);

    // Commands
    m_run = NewRunButton(page, "BitBtn2");
    m_help = NewHelpButton(page, "SpeedButton2");

    // The mask follows the edit while it is typed, and the filter's pick
    // otherwise; a mask the folder cannot be listed with is reported here.
    connect(m_mask, &QLineEdit::textChanged, this, [this] { ReportErrors([this] { MaskChanged(); }); });
    connect(m_panel->Filter(), &TFilterComboBox::Change, this, &ExtensionPage::FilterChanged);
    m_extension->installEventFilter(this);
    m_mask->installEventFilter(this);
}

ExtensionPage::~ExtensionPage() = default;

NameChange ExtensionPage::Change() const
{
    return ExtensionChange([extension = m_extension] { return extension->text().toStdString(); });
}

QList<QWidget*> ExtensionPage::TabOrder() const
{
    QList<QWidget*> order = m_panel->TabOrder();
    order << m_run << m_extension << m_mask;
    return order;
}

// Losing the focus to a popup (the edit's own context menu, a menu) or to
// another window is no leaving: the edit is still the window's active
// control and typing continues in it afterwards.
bool ExtensionPage::eventFilter(QObject* watched, QEvent* event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (!in && !out)
        return QObject::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool leavesWindow = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;

    if (watched == m_mask) {
        if (in && !m_maskFocused) {
            m_maskFocused = true;
            MaskEntered();
        } else if (out && m_maskFocused && !leavesWindow) {
            m_maskFocused = false;
            MaskLeft();
        }
    } else if (watched == m_extension && out && !leavesWindow) {
        ExtensionLeft();
    }
    return QObject::eventFilter(watched, event);
}

void ExtensionPage::ExtensionLeft()
{
    m_extension->setText(QString::fromStdString(NormalizeExt(m_extension->text().toStdString())));
}

void ExtensionPage::MaskEntered()
{
    SetBackground(m_mask, Yellow);
    m_panel->Filter()->SetColor(EditWindowColor());
}

void ExtensionPage::MaskLeft()
{
    std::string text = m_mask->text().toStdString();
    DelSpaces(text);
    m_mask->setText(QString::fromStdString(text));
    SetBackground(m_mask, EditWindowColor());
    m_panel->Filter()->SetColor(Yellow);
}

void ExtensionPage::MaskChanged()
{
    if (!m_maskFocused)
        return;
    std::string mask = m_mask->text().toStdString();
    DelSpaces(mask);
    m_panel->Files()->SetMask(mask);
}

void ExtensionPage::FilterChanged()
{
    if (!m_maskFocused)
        m_mask->setText(QString::fromStdString(m_panel->Files()->Mask()));
}

RenamePreview ExtensionPage::Preview() const
{
    return RenamePreview::OfExtensionIn(m_panel->Files()->Directory(), ListedNames(*m_panel->Files()),
                                        m_extension->text().toStdString());
}

QString ExtensionPage::PreviewHeading() const
{
    std::string ext = m_extension->text().toStdString();
    ext = NormalizeExt(ext);
    return QStringLiteral("Папка «%1» · маска %2 · новое расширение: %3")
        .arg(QDir::toNativeSeparators(DisplayText(m_panel->Files()->Directory())),
             QString::fromStdString(m_panel->Files()->Mask()),
             ext.empty() ? QStringLiteral("нет (расширения удалятся)") : QString::fromStdString(ext));
}

void ExtensionPage::FollowChanges(const std::function<void()>& changed)
{
    // Each new name is asked of the folder: while the extension is typed,
    // once the typing pauses.
    auto* typed = new QTimer(this);
    typed->setSingleShot(true);
    typed->setInterval(TypingPauseMs);
    connect(typed, &QTimer::timeout, this, changed);
    connect(m_extension, &QLineEdit::textChanged, typed, qOverload<>(&QTimer::start));
    connect(m_panel->Files(), &TFileListBox::filled, this, [typed, changed] {
        typed->stop();
        changed();
    });
}
