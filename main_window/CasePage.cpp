#include "CasePage.h"

#include "main_window/CaseModeItems.h"
#include "main_window/TRadioGroup.h"
#include "main_window/PreviewWindow.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "platform/FolderPaths.h"

#include <QAbstractButton>
#include <QDir>

#include <QFrame>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

CasePage::CasePage(QTabWidget* notebook, QStyle* captionStyle)
{
    QFrame* page = NewPagePanel(notebook, "Panel3", QStringLiteral("Общее"));

    // Case mode
    m_modes = new TRadioGroup(page);
    m_modes->setObjectName(QStringLiteral("RadioGroup1"));
    m_modes->setStyle(captionStyle);
    m_modes->setTitle(QStringLiteral("Имена файлов преобразовать : "));
    m_modes->SetColumns(2);
    m_modes->SetItems(CaseModeItemTexts());
    m_modes->SetItemIndex(0);
    // A caption drawn above the frame takes room from the items: the group
    // grows until both rows fit, and the panel under it gives the room.
    const int radioHeight = std::max(63, m_modes->sizeHint().height());
    m_modes->setGeometry(2, 2, 632, radioHeight);

    // Folder and file panel, ending where it ends in the layout
    QFrame* frame = NewSunkenPanel(page, "Panel2");
    const int panelTop = m_modes->geometry().bottom() + 1;
    frame->setGeometry(2, panelTop, 632, 224 - (panelTop - 65));
    m_panel = std::make_unique<FilePanel>(frame, 1, captionStyle);

    // Commands
    m_run = NewRunButton(page, "BitBtn1");
    m_help = NewHelpButton(page, "SpeedButton1");
}

CasePage::~CasePage() = default;

NameChange CasePage::Change() const
{
    return CaseChange([modes = m_modes] { return CaseModeOfItem(modes->ItemIndex()); });
}

QWidget* CasePage::ChosenMode() const
{
    return m_modes->Button(std::max(0, m_modes->ItemIndex()));
}

QList<QWidget*> CasePage::TabOrder() const
{
    QList<QWidget*> order = {m_modes->Button(0), m_modes->Button(1), m_modes->Button(2)};
    order << m_panel->TabOrder() << m_run;
    return order;
}

RenamePreview CasePage::Preview() const
{
    // The subfolders as the list's fill read them: a folder made or gone
    // there fills the list again.
    return RenamePreview::OfCase(ListedNames(*m_panel->Files()), CaseModeOfItem(m_modes->ItemIndex()),
                                 m_panel->Files()->Subfolders());
}

QString CasePage::PreviewHeading() const
{
    return QStringLiteral("Папка «%1» · %2")
        .arg(QDir::toNativeSeparators(DisplayText(m_panel->Files()->Directory())),
             CaseModeItemTexts().value(std::max(0, m_modes->ItemIndex())));
}

void CasePage::FollowChanges(const std::function<void()>& changed)
{
    for (int i = 0; i < m_modes->Count(); ++i)
        if (auto* button = qobject_cast<QAbstractButton*>(m_modes->Button(i)))
            QObject::connect(button, &QAbstractButton::toggled, m_modes, [changed](bool on) {
                if (on)
                    changed();
            });
    QObject::connect(m_panel->Files(), &TFileListBox::filled, m_modes, changed);
}
