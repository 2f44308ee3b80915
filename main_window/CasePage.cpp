#include "CasePage.h"

#include "main_window/CaseModeItems.h"
#include "main_window/TRadioGroup.h"

#include <QFrame>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

CasePage::CasePage(QTabWidget* notebook, QStyle* captionStyle)
{
    QFrame* page = NewPagePanel(notebook, "Panel3", QStringLiteral("Общее"));

    // Case mode
    modes_ = new TRadioGroup(page);
    modes_->setObjectName(QStringLiteral("RadioGroup1"));
    modes_->setStyle(captionStyle);
    modes_->setTitle(QStringLiteral("Имена файлов преобразовать : "));
    modes_->SetColumns(2);
    modes_->SetItems(CaseModeItemTexts());
    modes_->SetItemIndex(0);
    // A caption drawn above the frame takes room from the items: the group
    // grows until both rows fit, and the panel under it gives the room.
    const int radioHeight = std::max(63, modes_->sizeHint().height());
    modes_->setGeometry(2, 2, 632, radioHeight);

    // Folder and file panel, ending where it ends in the layout
    QFrame* frame = NewSunkenPanel(page, "Panel2");
    const int panelTop = modes_->geometry().bottom() + 1;
    frame->setGeometry(2, panelTop, 632, 224 - (panelTop - 65));
    panel_ = std::make_unique<FilePanel>(frame, 1, captionStyle);

    // Commands
    run_ = NewRunButton(page, "BitBtn1");
    help_ = NewHelpButton(page, "SpeedButton1");
}

CasePage::~CasePage() = default;

NameChange CasePage::Change() const
{
    return CaseChange([modes = modes_] { return CaseModeOfItem(modes->ItemIndex()); });
}

QWidget* CasePage::ChosenMode() const
{
    return modes_->Button(std::max(0, modes_->ItemIndex()));
}

QList<QWidget*> CasePage::TabOrder() const
{
    QList<QWidget*> order = {modes_->Button(0), modes_->Button(1), modes_->Button(2)};
    order << panel_->TabOrder() << run_;
    return order;
}
