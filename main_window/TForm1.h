#pragma once
#include "Dialogs.h"
#include "PlatformFileServices.h"
#include "RenameHistory.h"
#include "WalkState.h"

#include <QWidget>

#include <optional>
#include <string>

class CaptionInsetStyle;
class QAction;
class QCloseEvent;
class QShowEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class StatusLine;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
class TRadioGroup;

// The main window: two pages, each with a folder and file panel, and the
// handlers bound to its controls. The controls are public so that the
// commands working on the window can reach them by name.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Both pages open on openFolder (a relative path is taken in the current
    // folder); one that cannot be listed is told, and the usual start folder opens.
    explicit TForm1(std::optional<std::string> openFolder, QWidget* parent = nullptr);

    // Whether EditFExt holds the focus as far as the handlers are concerned:
    // from entering it until the focus moves to another control of this window.
    bool EditFExtFocused() const { return m_editFExtFocused; }

    // The dialogs the renaming commands show; nullptr restores the real ones.
    // Tests put scripted answers here.
    void SetRenameDialogs(IDialogs* dialogs);
    // The history the commands plan their renames in; nullptr turns it off,
    // so that nothing can be undone (the walk benchmark's comparison).
    void SetRenameHistory(RenameHistory* history) { m_historyInUse = history; }

    // Both filter selectors offer these entries.
    static const QString FilterText;

    // How far a renaming walk has got, and how it ended.
    StatusLine* Panel1;
    QTabWidget* TN1;

    // Page "Общее"
    QFrame* Panel3;
    TRadioGroup* RadioGroup1;
    QFrame* Panel2;
    QFrame* Panel4;
    QFrame* Panel5;
    TDriveComboBox* DriveComboBox1;
    TFilterComboBox* FilterComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    QGroupBox* GroupBox1;
    TFileListBox* FileListBox1;
    QPushButton* BitBtn1;
    QToolButton* SpeedButton1;

    // Page "Расширения"
    QFrame* Panel6;
    QGroupBox* GroupBox3;
    QLabel* Label2;
    QLineEdit* EditFExt;
    QLabel* Label1;
    QLineEdit* EditExt;
    QFrame* Panel7;
    QFrame* Panel8;
    QFrame* Panel9;
    TDriveComboBox* DriveComboBox2;
    TFilterComboBox* FilterComboBox2;
    TDirectoryListBox* DirectoryListBox2;
    QGroupBox* GroupBox2;
    TFileListBox* FileListBox2;
    QPushButton* BitBtn2;
    QToolButton* SpeedButton2;

    QMenu* PopupMenu1;
    QAction* N1;
    // Takes back the newest rename in the list's folder.
    QAction* N2;

public Q_SLOTS:
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void BitBtn1Click();
    void BitBtn2Click();
    void N1Click();
    // Undo and redo in the folder of the page that is showing.
    void UndoClick();
    void RedoClick();
    void SpeedButton1Click();
    void EditExtExit();
    void EditFExtEnter();
    void EditFExtExit();
    void EditFExtChange();
    void FilterComboBox2Change();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPage0();
    void BuildPage1();
    // One page's drive, filter, folder and file controls inside the sunken frame `outer`.
    void BuildFilePanel(QFrame* outer, int number, QFrame*& left, QFrame*& strip,
                        TDriveComboBox*& drive, TFilterComboBox*& filter,
                        TDirectoryListBox*& dirs, QGroupBox*& group, TFileListBox*& files);
    void SetTabOrder();
    // Keyboard focus on the chosen case mode, with its focus mark showing.
    void SetStartFocus();
    void ShowPopupMenu(TFileListBox* list, const QPoint& pos);

    // A close asked for during a renaming command is carried out once it returns.
    void CloseIfAsked();
    // The shown page's file list and folder list.
    TFileListBox* PageFiles() const;
    TDirectoryListBox* PageDirs() const;
    void TakeBack(bool undo);
    // The status line offers what can be taken back in the shown page's folder.
    void ShowTakeBackHints();
    // Before a command renames: whether its renames can be taken back; told
    // once when they cannot.
    void CheckHistory();
    // The drive selector and both folder lists go to folder; throws as SetFolder does.
    void EnterStartFolder(const std::string& folder);

    // Group boxes draw their captions through it; created after the notebook
    // so that it outlives the boxes it draws.
    CaptionInsetStyle* m_captionStyle = nullptr;
    // The folder named on the command line, if any.
    std::optional<std::string> m_openFolder;
    bool m_shownOnce = false;
    bool m_historyOff = false;
    bool m_historyOffTold = false;
    bool m_editFExtFocused = false;
    PlatformDialogs m_platformDialogs;
    IDialogs* m_renameDialogs = &m_platformDialogs;
    PlatformFileServices m_fileServices;
    WalkState m_walkState;
    RenameHistory m_history;
    RenameHistory* m_historyInUse = &m_history;
};
