#include "TForm1.h"

#include "About.h"
#include "CaptionInsetStyle.h"
#include "CaseModeItems.h"
#include "CaseRenaming.h"
#include "ExtRenaming.h"
#include "RenamePanelAdapter.h"
#include "RenameTexts.h"
#include "StatusLine.h"
#include "UndoRenaming.h"
#include "WalkTally.h"
#include "ResourcePicture.h"
#include "Dialogs.h"
#include "FolderCheck.h"
#include "FolderListing.h"
#include "NameRules.h"
#include "PlatformErrors.h"
#include "PathRoot.h"
#include "ProgramInfo.h"
#include "ReportErrors.h"
#include "TDirectoryListBox.h"
#include "TDriveComboBox.h"
#include "TFileListBox.h"
#include "TFilterComboBox.h"
#include "TRadioGroup.h"
#include "__Str.h"

#include <QAction>
#include <QDateTime>
#include <QApplication>
#include <QDir>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QColor Yellow(255, 255, 0);

// A slot that runs one of the window's handlers and reports the platform
// errors raised in it.
template <typename Handler>
auto Reporting(TForm1* form, Handler handler)
{
    return [form, handler] { ReportErrors([&] { (form->*handler)(); }); };
}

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

// Outer raised and inner lowered bevel, 1 pixel each.
void SetPanelBevel(QFrame* f)
{
    f->setFrameStyle(QFrame::Box | QFrame::Raised);
    f->setLineWidth(1);
    f->setMidLineWidth(0);
}

QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    SetPanelBevel(f);
    return f;
}

// Both bevels lowered.
QFrame* NewSunkenPanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(2);
    return f;
}

// A page of the notebook is filled by one panel.
QFrame* NewPagePanel(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QFrame* panel = NewPanel(page, name);
    layout->addWidget(panel);
    tabs->addTab(page, caption);
    return panel;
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

QIcon ResourceIcon(const QString& name)
{
    return ResourcePicture(QStringLiteral(":/%1.svg").arg(name));
}

QPushButton* NewRunButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("Преобразовать по списку"), parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ResourceIcon(QStringLiteral("run")));
    b->setIconSize(QSize(16, 16));
    // Taller where the style's button needs it for its caption.
    b->setGeometry(8, 296, 217, std::max(25, b->sizeHint().height()));
    return b;
}

QToolButton* NewHelpButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ResourceIcon(QStringLiteral("help")));
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setToolTip(QStringLiteral("О программе"));
    b->setAccessibleName(QStringLiteral("О программе"));
    b->setGeometry(600, 296, 23, 22);
    return b;
}

// Both file lists keep the rows a renaming command works on until it returns;
// changes on disk made meanwhile show then. The list the command renames in
// is re-read by the command itself, and is not watched until then; the other
// list on the same folder is not watched either, and refills once afterwards.
class HeldRefills {
public:
    HeldRefills(TFileListBox* renamed, TFileListBox* other) : renamed_(renamed), other_(other)
    {
        renamed_->SetRefillsHeld(true, true);
        // The other page on the same folder would only note the same renames.
        other_->SetRefillsHeld(true, other_->Directory() == renamed_->Directory());
    }
    ~HeldRefills()
    {
        renamed_->SetRefillsHeld(false);
        other_->SetRefillsHeld(false);
    }
    HeldRefills(const HeldRefills&) = delete;
    HeldRefills& operator=(const HeldRefills&) = delete;

private:
    TFileListBox* renamed_;
    TFileListBox* other_;
};

// Why the folder named on the command line was not opened, and what was instead.
QString OpenFolderProblemText(const std::string& folder, FolderAccess access, const std::string& instead)
{
    const auto shown = [](const std::string& path) {
        return QStringLiteral("«") + QDir::toNativeSeparators(DisplayText(path)) + QStringLiteral("»");
    };
    QString why;
    switch (access) {
    case FolderAccess::NotFolder:
        why = QStringLiteral("%1 — не папка.");
        break;
    case FolderAccess::NotReadable:
        why = QStringLiteral("Папку %1 не удаётся прочитать: нет доступа.");
        break;
    case FolderAccess::Missing:
    case FolderAccess::Readable:
        why = QStringLiteral("Папка %1 не найдена.");
        break;
    }
    return why.arg(shown(folder)) + QStringLiteral(" Открыта папка %1.").arg(shown(instead));
}

} // namespace

const QString TForm1::FilterText = QStringLiteral(
    "Все файлы (*.*)|*.*|HTM-файлы|*.HTM|HTML-файлы|*.HTML|Текстовые файлы|*.TXT|GIF-файлы|*.GIF|JPG-файлы|*.JPG");

TForm1::TForm1(QWidget* parent)
    : TForm1(std::nullopt, parent)
{
}

TForm1::TForm1(std::optional<std::string> openFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_openFolder(std::move(openFolder))
{
    // Window: fixed size, 8-point desktop sans-serif
    Q_INIT_RESOURCE(korvalo);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Манипуляция с именами файлов"));
    setWindowIcon(ResourceIcon(QStringLiteral("korvalo")));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    setFixedSize(644, 379);

    // Status line along the bottom
    Panel1 = new StatusLine(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SetPanelBevel(Panel1);
    Panel1->setGeometry(0, 359, 644, 20);

    // The notebook fills the rest
    TN1 = new QTabWidget(this);
    TN1->setObjectName(QStringLiteral("TN1"));
    TN1->setGeometry(0, 0, 644, 359);
    TN1->setAccessibleName(QStringLiteral("Страницы"));
    TN1->tabBar()->setAccessibleName(QStringLiteral("Страницы"));
    m_captionStyle = new CaptionInsetStyle;
    m_captionStyle->setParent(this);

    BuildPage0();
    BuildPage1();

    // Context menu of both file lists
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Преобразовать файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("Отменить переименование"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    N2->setShortcutVisibleInContextMenu(true);
    for (TFileListBox* list : {FileListBox1, FileListBox2}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { ShowPopupMenu(list, pos); });
    }

    // Event bindings
    // (Each slot reports its own errors: none may pass through Qt's code.)
    connect(BitBtn1, &QPushButton::clicked, this, Reporting(this, &TForm1::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Reporting(this, &TForm1::BitBtn2Click));
    connect(N1, &QAction::triggered, this, Reporting(this, &TForm1::N1Click));
    connect(N2, &QAction::triggered, this, Reporting(this, &TForm1::UndoClick));
    // The status line offers what Ctrl+Z would take back where the user now is.
    connect(TN1, &QTabWidget::currentChanged, this, Reporting(this, &TForm1::ShowTakeBackHints));
    connect(DirectoryListBox1, &TDirectoryListBox::folderChanged, this, Reporting(this, &TForm1::ShowTakeBackHints));
    connect(DirectoryListBox2, &TDirectoryListBox::folderChanged, this, Reporting(this, &TForm1::ShowTakeBackHints));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(EditFExt, &QLineEdit::textChanged, this, Reporting(this, &TForm1::EditFExtChange));
    connect(FilterComboBox2, &TFilterComboBox::Change, this, &TForm1::FilterComboBox2Change);
    EditExt->installEventFilter(this);
    EditFExt->installEventFilter(this);

    SetTabOrder();

    // Centred on the screen
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    // Window creation runs outside any event handler; its errors are
    // reported as a handler's are.
    // Both panels start where the program was started, so that they still
    // show a folder when FormCreate cannot enter the program's own; the
    // volume selection of FormCreate then enters nothing on the same volume.
    ReportErrors([this] {
        DirectoryListBox1->SetFolder(".");
        DirectoryListBox2->SetFolder(".");
    });
    ReportErrors([this] { FormCreate(); });
}

void TForm1::BuildPage0()
{
    Panel3 = NewPagePanel(TN1, "Panel3", QStringLiteral("Общее"));

    // Case mode
    RadioGroup1 = new TRadioGroup(Panel3);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setStyle(m_captionStyle);
    RadioGroup1->setTitle(QStringLiteral("Имена файлов преобразовать : "));
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItems(CaseModeItemTexts());
    RadioGroup1->SetItemIndex(0);
    // A caption drawn above the frame takes room from the items: the group
    // grows until both rows fit, and the panel under it gives the room.
    const int radioHeight = std::max(63, RadioGroup1->sizeHint().height());
    RadioGroup1->setGeometry(2, 2, 632, radioHeight);

    // Folder and file panel, ending where it ends in the layout
    Panel2 = NewSunkenPanel(Panel3, "Panel2");
    const int panelTop = RadioGroup1->geometry().bottom() + 1;
    Panel2->setGeometry(2, panelTop, 632, 224 - (panelTop - 65));
    BuildFilePanel(Panel2, 1, Panel4, Panel5, DriveComboBox1, FilterComboBox1, DirectoryListBox1,
                   GroupBox1, FileListBox1);

    // Commands
    BitBtn1 = NewRunButton(Panel3, "BitBtn1");
    SpeedButton1 = NewHelpButton(Panel3, "SpeedButton1");
}

void TForm1::BuildPage1()
{
    Panel6 = NewPagePanel(TN1, "Panel6", QStringLiteral("Расширения"));

    // Mask and new extension
    GroupBox3 = new QGroupBox(QStringLiteral("Файлы переименовать : "), Panel6);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setStyle(m_captionStyle);
    EditFExt = new QLineEdit(QStringLiteral("*.*"), GroupBox3);
    EditFExt->setObjectName(QStringLiteral("EditFExt"));
    EditExt = new QLineEdit(GroupBox3);
    EditExt->setObjectName(QStringLiteral("EditExt"));
    // The edits sit inside the frame, under the caption, wherever the style
    // draws them: the group is as tall as its caption, frame and edits need.
    const int editHeight = std::max(21, EditFExt->sizeHint().height());
    const QMargins frame = GroupBox3->contentsMargins();
    GroupBox3->setGeometry(2, 2, 632, std::max(39, frame.top() + editHeight + frame.bottom() + 4));
    const QRect inside = GroupBox3->contentsRect();
    const int editTop = inside.top() + (inside.height() - editHeight) / 2;
    EditFExt->setGeometry(128, editTop, 57, editHeight);
    EditExt->setGeometry(368, editTop, 57, editHeight);
    Label2 = new QLabel(QStringLiteral("Маска файлов  : "), GroupBox3);
    Label2->setObjectName(QStringLiteral("Label2"));
    PlaceLabel(Label2, 8, EditFExt);
    Label1 = new QLabel(QStringLiteral("Новое расширение : "), GroupBox3);
    Label1->setObjectName(QStringLiteral("Label1"));
    PlaceLabel(Label1, 248, EditExt);

    // Folder and file panel right under the group, as tall as in the layout
    // while it keeps clear of the buttons
    Panel7 = NewSunkenPanel(Panel6, "Panel7");
    const int panelTop = GroupBox3->geometry().bottom() + 1;
    Panel7->setGeometry(2, panelTop, 632, std::min(220, 296 - 6 - panelTop));
    BuildFilePanel(Panel7, 2, Panel8, Panel9, DriveComboBox2, FilterComboBox2, DirectoryListBox2,
                   GroupBox2, FileListBox2);
    FilterComboBox2->SetColor(Yellow);

    // Commands
    BitBtn2 = NewRunButton(Panel6, "BitBtn2");
    SpeedButton2 = NewHelpButton(Panel6, "SpeedButton2");
}

void TForm1::BuildFilePanel(QFrame* outer, int number, QFrame*& left, QFrame*& strip,
                            TDriveComboBox*& drive, TFilterComboBox*& filter,
                            TDirectoryListBox*& dirs, QGroupBox*& group, TFileListBox*& files)
{
    const bool first = number == 1;
    const QString n = QString::number(number);
    const int inner = outer->height() - 4;

    // Left half: selectors on a strip, folders under it
    left = NewPanel(outer, first ? "Panel4" : "Panel8");
    left->setGeometry(2, 2, 319, inner);
    strip = NewPanel(left, first ? "Panel5" : "Panel9");
    drive = new TDriveComboBox(strip);
    drive->setObjectName(QStringLiteral("DriveComboBox") + n);
    drive->setAccessibleName(QStringLiteral("Том"));
    filter = new TFilterComboBox(strip);
    filter->setObjectName(QStringLiteral("FilterComboBox") + n);
    filter->setAccessibleName(QStringLiteral("Фильтр"));
    dirs = new TDirectoryListBox(left);
    dirs->setObjectName(QStringLiteral("DirectoryListBox") + n);
    dirs->setAccessibleName(QStringLiteral("Папки"));
    // Both selectors as tall as the style draws a selector's text, on one
    // line. The folder list shows whole rows only; the strip above it takes
    // the pixels left over, so that the list still ends at the panel's edge.
    const int comboHeight = std::max({21, drive->sizeHint().height(), filter->sizeHint().height()});
    const int minStrip = std::max(31, comboHeight + 8);
    const int room = inner - 4 - minStrip;
    const int dirsHeight = dirs->HeightForWholeRows(room);
    const int stripHeight = minStrip + room - dirsHeight;
    strip->setGeometry(2, 2, 315, stripHeight);
    const int comboTop = (stripHeight - comboHeight) / 2;
    drive->setGeometry(8, comboTop, 145, comboHeight);
    filter->setGeometry(160, comboTop, 145, comboHeight);
    dirs->setGeometry(2, 2 + stripHeight, 315, dirsHeight);

    // Right half: the files
    group = new QGroupBox(QStringLiteral("Список файлов : "), outer);
    group->setObjectName(QStringLiteral("GroupBox") + n);
    group->setStyle(m_captionStyle);
    group->setGeometry(321, 2, outer->width() - 4 - 319, inner);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 0, 4, 4);
    files = new TFileListBox(group);
    files->setObjectName(QStringLiteral("FileListBox") + n);
    files->setAccessibleName(QStringLiteral("Список файлов"));
    groupLayout->addWidget(files);

    // Links: drive -> folders -> files, filter -> files
    filter->SetFilter(FilterText);
    filter->SetFileList(files);
    dirs->SetFileList(files);
    drive->SetDirList(dirs);
}

// The notebook's tabs are no Tab stop: a click or Ctrl+Tab / Ctrl+PgDown
// turns the pages, and Tab walks the shown page only.
void TForm1::SetTabOrder()
{
    TN1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    // Ahead of the controls, which would take Ctrl+PgUp/PgDown as paging keys.
    const auto turnPage = [this](int step) {
        TN1->setCurrentIndex((TN1->currentIndex() + step + TN1->count()) % TN1->count());
    };
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [turnPage, step] { turnPage(step); });
    }
    // Undo and redo of renames; in the text fields the keys keep their own meaning.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            Reporting(this, &TForm1::UndoClick));
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, Reporting(this, &TForm1::RedoClick));
    const QList<QWidget*> order = {
        RadioGroup1->Button(0), RadioGroup1->Button(1), RadioGroup1->Button(2),
        DriveComboBox1, FilterComboBox1, DirectoryListBox1, FileListBox1, BitBtn1,
        DriveComboBox2, FilterComboBox2, DirectoryListBox2, FileListBox2, BitBtn2,
        EditExt, EditFExt,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::SetStartFocus()
{
    QWidget* chosen = RadioGroup1->Button(std::max(0, RadioGroup1->ItemIndex()));
    chosen->setFocus(Qt::TabFocusReason);
    // Styles draw the focus mark only after keyboard use; the first control
    // of the window shows it from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// The single-file command acts on the highlighted row only; without one
// (below the last row, an empty list) it is offered but cannot be chosen.
void TForm1::ShowPopupMenu(TFileListBox* list, const QPoint& pos)
{
    N1->setEnabled(list->ItemIndex() >= 0);
    RenamePanelAdapter panel(*list, list == FileListBox1 ? *DirectoryListBox1 : *DirectoryListBox2);
    N2->setEnabled(!m_walkState.Running()
                   && m_historyInUse && UndoRenaming(panel, *m_renameDialogs, m_fileServices, m_walkState, *m_historyInUse).CanUndo());
    PopupMenu1->popup(list->viewport()->mapToGlobal(pos));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        SetStartFocus();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

// The edits' OnEnter/OnExit. Losing the focus to a popup (the edit's own
// context menu, a menu) or to another window is no exit: the edit is still
// the window's active control and typing continues in it afterwards.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (!in && !out)
        return QWidget::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool leavesWindow = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;

    if (watched == EditFExt) {
        if (in && !m_editFExtFocused) {
            m_editFExtFocused = true;
            EditFExtEnter();
        } else if (out && m_editFExtFocused && !leavesWindow) {
            m_editFExtFocused = false;
            EditFExtExit();
        }
    } else if (watched == EditExt && out && !leavesWindow) {
        EditExtExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate()
{
    m_history.Prune(QDateTime::currentSecsSinceEpoch());
    m_historyOff = m_historyInUse && !m_historyInUse->Usable();
    const std::string start = StartFolder(ProgramDir);
    TN1->setCurrentIndex(0);
    if (m_openFolder) {
        // An empty argument names no folder, though it would normalise to the current one.
        const std::string folder = m_openFolder->empty() ? std::string() : NormalizeFolder(*m_openFolder, CurrentFolder());
        FolderAccess access = folder.empty() ? FolderAccess::Missing : CheckFolderAccess(folder);
        if (access == FolderAccess::Readable) {
            try {
                EnterStartFolder(folder);
                return;
            } catch (const EInOutError&) {
                access = FolderAccess::NotReadable;
            }
        }
        // Told once the window shows the folder it opened instead.
        const QString text = OpenFolderProblemText(folder.empty() ? *m_openFolder : folder, access,
                                                   NormalizeFolder(start, "/"));
        QTimer::singleShot(0, this, [text] { ShowMessage(text); });
    }
    EnterStartFolder(start);
}

void TForm1::EnterStartFolder(const std::string& folder)
{
    DriveComboBox1->SetDriveLetter(folder);
    DirectoryListBox1->SetFolder(folder);
    DirectoryListBox2->SetFolder(folder);
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    // The controls must outlive a running renaming command: it ends after
    // the current file and the window closes then.
    if (m_walkState.Running()) {
        m_walkState.RequestClose();
        CanClose = false;
        return;
    }
    CanClose = true;
}

void TForm1::SetRenameDialogs(IDialogs* dialogs)
{
    m_renameDialogs = dialogs ? dialogs : &m_platformDialogs;
}

void TForm1::CloseIfAsked()
{
    if (m_walkState.TakeCloseRequest())
        close();
}

// The commands take no second start while one runs: its dialogs and the
// repaints between files let events through.
void TForm1::BitBtn1Click()
{
    if (m_walkState.Running())
        return;
    CheckHistory();
    const HeldRefills held(FileListBox1, FileListBox2);
    RenamePanelAdapter panel(*FileListBox1, *DirectoryListBox1);
    CaseRenaming(panel, *m_renameDialogs, m_fileServices, m_walkState,
                 [this] { return CaseModeOfItem(RadioGroup1->ItemIndex()); }, Panel1, m_historyInUse)
        .RenameList();
    ShowTakeBackHints();
    CloseIfAsked();
}

void TForm1::BitBtn2Click()
{
    if (m_walkState.Running())
        return;
    CheckHistory();
    const HeldRefills held(FileListBox2, FileListBox1);
    RenamePanelAdapter panel(*FileListBox2, *DirectoryListBox2);
    ExtRenaming(panel, *m_renameDialogs, m_fileServices, m_walkState,
                [this] { return EditExt->text().toStdString(); }, Panel1, m_historyInUse)
        .RenameList();
    ShowTakeBackHints();
    CloseIfAsked();
}

void TForm1::N1Click()
{
    if (m_walkState.Running())
        return;
    CheckHistory();
    const bool first = TN1->currentIndex() == 0;
    const HeldRefills held(first ? FileListBox1 : FileListBox2, first ? FileListBox2 : FileListBox1);
    if (TN1->currentIndex() == 0) {
        RenamePanelAdapter panel(*FileListBox1, *DirectoryListBox1);
        CaseRenaming(panel, *m_renameDialogs, m_fileServices, m_walkState,
                     [this] { return CaseModeOfItem(RadioGroup1->ItemIndex()); }, nullptr, m_historyInUse)
            .RenameFile();
    } else if (TN1->currentIndex() == 1) {
        RenamePanelAdapter panel(*FileListBox2, *DirectoryListBox2);
        ExtRenaming(panel, *m_renameDialogs, m_fileServices, m_walkState,
                    [this] { return EditExt->text().toStdString(); }, nullptr, m_historyInUse)
            .RenameFile();
    }
    ShowTakeBackHints();
    CloseIfAsked();
}

TFileListBox* TForm1::PageFiles() const
{
    return TN1->currentIndex() == 1 ? FileListBox2 : FileListBox1;
}

TDirectoryListBox* TForm1::PageDirs() const
{
    return TN1->currentIndex() == 1 ? DirectoryListBox2 : DirectoryListBox1;
}

void TForm1::UndoClick()
{
    TakeBack(true);
}

void TForm1::RedoClick()
{
    TakeBack(false);
}

void TForm1::TakeBack(bool undo)
{
    if (m_walkState.Running())
        return;
    if (!m_historyInUse)
        return;
    TFileListBox* files = PageFiles();
    const HeldRefills held(files, files == FileListBox1 ? FileListBox2 : FileListBox1);
    RenamePanelAdapter panel(*files, *PageDirs());
    UndoRenaming command(panel, *m_renameDialogs, m_fileServices, m_walkState, *m_historyInUse, Panel1);
    const bool done = undo ? command.Undo() : command.Redo();
    if (done)
        ShowTakeBackHints();
    else
        Panel1->ShowState(NothingToTakeBackText(undo ? WalkKind::Undo : WalkKind::Redo));
    CloseIfAsked();
}

void TForm1::CheckHistory()
{
    m_historyOff = m_historyInUse && !m_historyInUse->Usable();
    if (m_historyOff && !std::exchange(m_historyOffTold, true))
        m_renameDialogs->ShowMessage(HistoryOffText(RenameHistory::Folder()));
}

void TForm1::ShowTakeBackHints()
{
    if (!m_historyInUse || m_walkState.Running())
        return;
    if (m_historyOff) {
        Panel1->SetHints({HistoryOffHintText()});
        return;
    }
    RenamePanelAdapter panel(*PageFiles(), *PageDirs());
    UndoRenaming command(panel, *m_renameDialogs, m_fileServices, m_walkState, *m_historyInUse);
    QStringList hints;
    if (command.CanUndo())
        hints << UndoHintText();
    if (command.CanRedo())
        hints << RedoHintText();
    Panel1->SetHints(hints);
}

void TForm1::SpeedButton1Click()
{
    if (AboutBox)
        AboutBox->exec();
}

void TForm1::EditExtExit()
{
    EditExt->setText(QString::fromStdString(NormalizeExt(EditExt->text().toStdString())));
}

void TForm1::EditFExtEnter()
{
    SetBackground(EditFExt, Yellow);
    FilterComboBox2->SetColor(EditWindowColor());
}

void TForm1::EditFExtExit()
{
    std::string text = EditFExt->text().toStdString();
    DelSpaces(text);
    EditFExt->setText(QString::fromStdString(text));
    SetBackground(EditFExt, EditWindowColor());
    FilterComboBox2->SetColor(Yellow);
}

void TForm1::EditFExtChange()
{
    if (!m_editFExtFocused)
        return;
    std::string mask = EditFExt->text().toStdString();
    DelSpaces(mask);
    FileListBox2->SetMask(mask);
}

void TForm1::FilterComboBox2Change()
{
    if (!m_editFExtFocused)
        EditFExt->setText(QString::fromStdString(FileListBox2->Mask()));
}
