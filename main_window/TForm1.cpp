#include "TForm1.h"

#include "main_window/About.h"
#include "main_window/CaptionInsetStyle.h"
#include "main_window/CasePage.h"
#include "main_window/ExtensionPage.h"
#include "main_window/FilePanel.h"
#include "main_window/FolderDrop.h"
#include "renaming/FolderListing.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/PreviewWindow.h"
#include "main_window/RenameCommands.h"
#include "main_window/StatusLine.h"
#include "gui/Dialogs.h"
#include "gui/ReportErrors.h"
#include "name_rules/MaskMatch.h"
#include "platform/FolderCheck.h"
#include "platform/FolderEntries.h"
#include "platform/PathRoot.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"
#include "renaming/RenameTexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

QString ShownPath(const std::string& path)
{
    return QStringLiteral("«") + QDir::toNativeSeparators(DisplayText(path)) + QStringLiteral("»");
}


// Why the folder named on the command line was not opened, and what was instead.
QString OpenFolderProblemText(const std::string& folder, FolderAccess access, const std::string& instead)
{
    return FolderAccessText(folder, access) + QStringLiteral(" Открыта папка %1.").arg(ShownPath(instead));
}

// Why the file dropped at path, named file in its folder, is not in the
// folder's list under mask; nothing when the list should hold it.
QString LeftOutText(const std::string& path, const std::string& file, const std::string& mask)
{
    const QString name = QStringLiteral("«") + DisplayText(file) + QStringLiteral("»");
    if (EntryHidden(path))
        return QStringLiteral("Файл ") + name + QStringLiteral(" не показан: он скрытый");
    const std::vector<std::string> parts = SplitMask(mask);
    if (std::none_of(parts.begin(), parts.end(), [&](const std::string& part) { return MatchMaskPart(file, part); }))
        return QStringLiteral("Файл ") + name + QStringLiteral(" не показан: его скрывает маска «")
            + DisplayText(mask) + QStringLiteral("»");
    return {};
}

} // namespace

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
    m_status = new StatusLine(this);
    m_status->setObjectName(QStringLiteral("Panel1"));
    SetPanelBevel(m_status);
    m_status->setGeometry(0, 359, 644, 20);

    // The notebook fills the rest
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("TN1"));
    m_notebook->setGeometry(0, 0, 644, 359);
    m_notebook->setAccessibleName(QStringLiteral("Страницы"));
    m_notebook->tabBar()->setAccessibleName(QStringLiteral("Страницы"));
    m_captionStyle = new CaptionInsetStyle;
    m_captionStyle->setParent(this);

    // The pages, and the commands on their panels
    m_casePage = std::make_unique<CasePage>(m_notebook, m_captionStyle);
    m_extensionPage = std::make_unique<ExtensionPage>(m_notebook, m_captionStyle);
    m_commands = std::make_unique<RenameCommands>(m_casePage->Panel(), m_extensionPage->Panel(),
                                                  [this]() -> FilePanel& { return ShownPanel(); }, *m_status);

    // Context menu of both file lists
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_renameFile = m_menu->addAction(QStringLiteral("Преобразовать файл"));
    m_renameFile->setObjectName(QStringLiteral("N1"));
    m_undo = m_menu->addAction(QStringLiteral("Отменить переименование"));
    m_undo->setObjectName(QStringLiteral("N2"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setShortcutVisibleInContextMenu(true);
    m_menu->addSeparator();
    m_showPreview = m_menu->addAction(QStringLiteral("Что изменится…"));
    m_showPreview->setObjectName(QStringLiteral("N3"));
    m_showPreview->setShortcut(QKeySequence(Qt::Key_F3));
    m_showPreview->setShortcutVisibleInContextMenu(true);
    for (TFileListBox* list : {m_casePage->Panel().Files(), m_extensionPage->Panel().Files()}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { ReportErrors([&] { ShowPopupMenu(list, pos); }); });
    }

    // Event bindings (the commands and pages report their own errors)
    connect(m_casePage->RunButton(), &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(m_extensionPage->RunButton(), &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(m_renameFile, &QAction::triggered, this, &TForm1::N1Click);
    connect(m_undo, &QAction::triggered, this, &TForm1::UndoClick);
    connect(m_showPreview, &QAction::triggered, this, &TForm1::OpenPreview);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &TForm1::OpenPreview);
    // The status line tells what the shown page's command would do, as its choices change.
    m_casePage->FollowChanges([this] {
        if (m_notebook->currentIndex() == 0)
            FollowPreview(true);
    });
    m_extensionPage->FollowChanges([this] {
        if (m_notebook->currentIndex() == 1)
            FollowPreview(true);
    });
    connect(m_notebook, &QTabWidget::currentChanged, this, [this] { FollowPreview(true); });
    // The status line offers what Ctrl+Z would take back where the user now is.
    const auto showHints = [this] { Finish(m_commands->TakeBackHints()); };
    connect(m_notebook, &QTabWidget::currentChanged, this, showHints);
    connect(m_casePage->Panel().Folders(), &TDirectoryListBox::folderChanged, this, showHints);
    connect(m_extensionPage->Panel().Folders(), &TDirectoryListBox::folderChanged, this, showHints);
    // A folder gone from under a page is told once, where the page now is:
    // at once on the page showing, when the other one is turned to.
    for (FilePanel* panel : {&m_casePage->Panel(), &m_extensionPage->Panel()})
        connect(panel->Folders(), &TDirectoryListBox::folderGone, this, [this, panel] {
            if (&ShownPanel() == panel)
                m_status->AddNote(panel->Folders()->TakeGoneNote());
        });
    connect(m_notebook, &QTabWidget::currentChanged, this, [this] {
        if (const QString note = ShownPanel().Folders()->TakeGoneNote(); !note.isEmpty())
            m_status->AddNote(note);
    });
    connect(m_casePage->HelpButton(), &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(m_extensionPage->HelpButton(), &QToolButton::clicked, this, &TForm1::SpeedButton1Click);

    SetTabOrder();
    // Folders and files dropped from a file manager, over any control.
    new FolderDrop(this, [this](const std::string& path) { ReportErrors([&] { OpenDropped(path); }); });

    // Centred on the screen
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    // Window creation runs outside any event handler; its errors are
    // reported as a handler's are.
    // Both panels start where the program was started, so that they still
    // show a folder when FormCreate cannot enter the program's own; the
    // volume selection of FormCreate then enters nothing on the same volume.
    ReportErrors([this] {
        m_casePage->Panel().Folders()->SetFolder(".");
        m_extensionPage->Panel().Folders()->SetFolder(".");
    });
    ReportErrors([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// The notebook's tabs are no Tab stop: a click or Ctrl+Tab / Ctrl+PgDown
// turns the pages, and Tab walks the shown page only.
void TForm1::SetTabOrder()
{
    m_notebook->tabBar()->setFocusPolicy(Qt::ClickFocus);
    // Ahead of the controls, which would take Ctrl+PgUp/PgDown as paging keys.
    const auto turnPage = [this](int step) {
        m_notebook->setCurrentIndex((m_notebook->currentIndex() + step + m_notebook->count()) % m_notebook->count());
    };
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [turnPage, step] { turnPage(step); });
    }
    // Undo and redo of renames; in the text fields the keys keep their own meaning.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this, &TForm1::UndoClick);
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TForm1::RedoClick);
    const QList<QWidget*> order = m_casePage->TabOrder() + m_extensionPage->TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::SetStartFocus()
{
    m_casePage->ChosenMode()->setFocus(Qt::TabFocusReason);
    // Styles draw the focus mark only after keyboard use; the first control
    // of the window shows it from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// The single-file command acts on the highlighted row only; without one
// (below the last row, an empty list) it is offered but cannot be chosen.
void TForm1::ShowPopupMenu(TFileListBox* list, const QPoint& pos)
{
    m_renameFile->setEnabled(list->ItemIndex() >= 0);
    FilePanel& panel = list == m_casePage->Panel().Files() ? m_casePage->Panel() : m_extensionPage->Panel();
    m_undo->setEnabled(m_commands->CanUndo(panel));
    m_menu->popup(list->viewport()->mapToGlobal(pos));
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

void TForm1::FormCreate()
{
    m_commands->Start();
    const std::string start = StartFolder(ProgramDir);
    m_notebook->setCurrentIndex(0);
    if (m_openFolder) {
        // An empty argument names no folder, though it would normalise to the current one.
        const std::string folder = m_openFolder->empty() ? std::string() : ResolveFolder(*m_openFolder, CurrentFolder());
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

// As for the folder named on the command line, but on the page showing alone;
// what cannot be opened is told in one message and the page stays where it was.
void TForm1::OpenDropped(const std::string& path)
{
    std::string folder = ResolveFolder(path, CurrentFolder());
    const std::string dropped = folder;
    std::string file;
    FolderAccess access = CheckFolderAccess(folder);
    if (access == FolderAccess::NotFolder) {
        // A file: its folder, with the file highlighted where the page's
        // filter lists it; where not, the status line says why once.
        const std::string root = PathRoot(folder);
        const std::size_t cut = folder.find_last_of('/');
        file = folder.substr(cut + 1);
        folder.resize(std::max(cut, root.size()));
        access = CheckFolderAccess(folder);
    }
    if (access == FolderAccess::Readable) {
        try {
            FilePanel& panel = ShownPanel();
            panel.Folders()->SetFolder(folder);
            activateWindow();
            TFileListBox* files = panel.Files();
            bool listed = false;
            for (int i = 0; !file.empty() && !listed && i < files->Count(); ++i) {
                if (files->Item(i) == file) {
                    files->SetItemIndex(i);
                    files->setFocus(Qt::OtherFocusReason);
                    listed = true;
                }
            }
            if (!file.empty() && !listed)
                if (const QString why = LeftOutText(dropped, file, files->Mask()); !why.isEmpty())
                    m_status->AddNote(why);
            return;
        } catch (const EInOutError&) {
            access = FolderAccess::NotReadable;
        }
    }
    ShowMessage(FolderAccessText(folder, access));
}

void TForm1::EnterStartFolder(const std::string& folder)
{
    m_casePage->Panel().Drive()->SetDriveLetter(folder);
    m_casePage->Panel().Folders()->SetFolder(folder);
    m_extensionPage->Panel().Folders()->SetFolder(folder);
}

// The controls must outlive a running renaming command: it ends after the
// current file and the window closes then.
void TForm1::FormCloseQuery(bool& CanClose)
{
    CanClose = m_commands->MayClose();
}

bool TForm1::EditFExtFocused() const
{
    return m_extensionPage->MaskFocused();
}

void TForm1::SetRenameDialogs(IDialogs* dialogs)
{
    m_commands->SetDialogs(dialogs);
}

void TForm1::SetRenameHistory(RenameHistory* history)
{
    m_commands->SetHistory(history);
}

void TForm1::Finish(const CommandEnd& end)
{
    if (end.state)
        m_status->ShowState(*end.state);
    if (end.hints)
        m_status->SetHints(*end.hints);
    if (m_previewWindow && m_previewWindow->isVisible())
        FollowPreview(false);
    if (end.close)
        close();
}

template <typename F>
decltype(auto) TForm1::OnShownPage(F f) const
{
    return m_notebook->currentIndex() == 1 ? f(*m_extensionPage) : f(*m_casePage);
}

FilePanel& TForm1::ShownPanel() const
{
    return OnShownPage([](auto& page) -> FilePanel& { return page.Panel(); });
}

void TForm1::BitBtn1Click()
{
    Finish(m_commands->RenameList(m_casePage->Panel(), m_casePage->Change()));
}

void TForm1::BitBtn2Click()
{
    Finish(m_commands->RenameList(m_extensionPage->Panel(), m_extensionPage->Change()));
}

void TForm1::N1Click()
{
    Finish(OnShownPage([this](auto& page) { return m_commands->RenameFile(page.Panel(), page.Change()); }));
}

void TForm1::UndoClick()
{
    Finish(m_commands->Undo(ShownPanel()));
}

void TForm1::RedoClick()
{
    Finish(m_commands->Redo(ShownPanel()));
}

void TForm1::SpeedButton1Click()
{
    if (AboutBox)
        AboutBox->exec();
}

void TForm1::FilterComboBox2Change()
{
    m_extensionPage->FilterChanged();
}

void TForm1::FollowPreview(bool statusToo)
{
    // A command re-reads its list on the way; its outcome is what the line tells then.
    if (m_commands->Running())
        return;
    ReportErrors([&] {
        const bool extensionPage = m_notebook->currentIndex() == 1;
        RenamePreview preview = OnShownPage([](auto& page) { return page.Preview(); });
        if (statusToo)
            m_status->ShowPreview(PreviewSummaryText(preview.Counts(), extensionPage));
        if (m_previewWindow && m_previewWindow->isVisible())
            m_previewWindow->SetPreview(OnShownPage([](auto& page) { return page.PreviewHeading(); }),
                                        std::move(preview), extensionPage);
    });
}

void TForm1::OpenPreview()
{
    if (!m_previewWindow) {
        m_previewWindow = new PreviewWindow(this);
        // The button of the page showing, as if pressed there.
        connect(m_previewWindow, &PreviewWindow::runRequested, this,
                [this] { OnShownPage([](auto& page) { page.RunButton()->click(); }); });
    }
    m_previewWindow->show();
    FollowPreview(false);
    m_previewWindow->raise();
    m_previewWindow->activateWindow();
}
