#pragma once
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class CaptionInsetStyle;
class CasePage;
class ExtensionPage;
class FilePanel;
class IDialogs;
class PreviewWindow;
class QAction;
class QCloseEvent;
class QMenu;
class QShowEvent;
class QTabWidget;
class RenameCommands;
class RenameHistory;
class StatusLine;
class TFileListBox;
struct CommandEnd;

// The main window: a notebook of two pages (CasePage, ExtensionPage), the
// status line under it, the file lists' menu, the keys and the Tab order.
// Its handlers hand the work to a page or to the renaming commands.
// Tests and tools find the controls by their object names.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Both pages open on openFolder (a relative path is taken in the current
    // folder); one that cannot be listed is told, and the usual start folder opens.
    explicit TForm1(std::optional<std::string> openFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether EditFExt holds the focus as far as the handlers are concerned:
    // from entering it until the focus moves to another control of this window.
    bool EditFExtFocused() const;

    // The dialogs the renaming commands show; nullptr restores the real ones.
    // Tests put scripted answers here.
    void SetRenameDialogs(IDialogs* dialogs);
    // The history the commands plan their renames in; nullptr turns it off,
    // so that nothing can be undone (the walk benchmark's comparison).
    void SetRenameHistory(RenameHistory* history);

public Q_SLOTS:
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void BitBtn1Click();
    void BitBtn2Click();
    void N1Click();
    // Undo and redo in the folder of the page that is showing.
    void UndoClick();
    void RedoClick();
    // The fuller view of what the shown page's command will do (F3).
    void OpenPreview();
    void SpeedButton1Click();
    void FilterComboBox2Change();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetTabOrder();
    // Keyboard focus on the chosen case mode, with its focus mark showing.
    void SetStartFocus();
    void ShowPopupMenu(TFileListBox* list, const QPoint& pos);
    // The status line as a command left it; the window closes when asked meanwhile.
    void Finish(const CommandEnd& end);
    // The shown page, given to f; its panel.
    template <typename F>
    decltype(auto) OnShownPage(F f) const;
    FilePanel& ShownPanel() const;
    // What the shown page's command would do now: in the status line when
    // statusToo, and in the preview window while it is open.
    void FollowPreview(bool statusToo);
    // The drive selector and both folder lists go to folder; throws as SetFolder does.
    void EnterStartFolder(const std::string& folder);
    // A folder dropped onto the window opens on the page showing; a file
    // dropped opens its folder there with the file highlighted.
    void OpenDropped(const std::string& path);

    // How far a renaming walk has got, and how it ended (Panel1).
    StatusLine* m_status;
    // The pages (TN1).
    QTabWidget* m_notebook;
    // Group boxes draw their captions through it; created after the notebook
    // so that it outlives the boxes it draws.
    CaptionInsetStyle* m_captionStyle;
    std::unique_ptr<CasePage> m_casePage;
    std::unique_ptr<ExtensionPage> m_extensionPage;
    // The file lists' menu (PopupMenu1): the highlighted file alone (N1),
    // undo of the newest rename in the list's folder (N2) and the preview (N3).
    QMenu* m_menu;
    QAction* m_renameFile;
    QAction* m_undo;
    // Opens the preview window (N3, F3); the window is made when first opened.
    QAction* m_showPreview;
    PreviewWindow* m_previewWindow = nullptr;
    std::unique_ptr<RenameCommands> m_commands;
    // The folder named on the command line, if any.
    std::optional<std::string> m_openFolder;
    bool m_shownOnce = false;
};
