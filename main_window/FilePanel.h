#pragma once
#include <QList>
#include <QString>

class QFrame;
class QIcon;
class QPushButton;
class QStyle;
class QTabWidget;
class QToolButton;
class QWidget;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;

// One page's drive, filter, folder and file controls in a sunken frame,
// linked: drive -> folders -> files, filter -> files. The first page's
// controls are named ...1 (Panel4, Panel5), the second page's ...2 (Panel8,
// Panel9). The controls belong to the frame; this only finds them.
class FilePanel {
public:
    // The entries both filter selectors offer.
    static const QString FilterText;

    // Builds the controls inside outer, which has its place already. Group
    // captions are drawn with captionStyle.
    FilePanel(QFrame* outer, int number, QStyle* captionStyle);

    TDriveComboBox* Drive() const { return m_drive; }
    TFilterComboBox* Filter() const { return m_filter; }
    TDirectoryListBox* Folders() const { return m_folders; }
    TFileListBox* Files() const { return m_files; }
    // The keyboard order: drive, filter, folders, files.
    QList<QWidget*> TabOrder() const;

private:
    TDriveComboBox* m_drive;
    TFilterComboBox* m_filter;
    TDirectoryListBox* m_folders;
    TFileListBox* m_files;
};

// The pages' frames and buttons, drawn as the whole window draws them.

// Outer raised and inner lowered bevel, 1 pixel each.
void SetPanelBevel(QFrame* frame);
QFrame* NewPanel(QWidget* parent, const char* name);
// Both bevels lowered.
QFrame* NewSunkenPanel(QWidget* parent, const char* name);
// A page of the notebook, filled by one panel.
QFrame* NewPagePanel(QTabWidget* tabs, const char* name, const QString& caption);
// A picture of the program's own resources by its name ("run", "help" ...).
QIcon ResourceIcon(const QString& name);
// "Преобразовать по списку" at the foot of a page.
QPushButton* NewRunButton(QWidget* parent, const char* name);
// The About box's button at the foot of a page; no Tab stop.
QToolButton* NewHelpButton(QWidget* parent, const char* name);
