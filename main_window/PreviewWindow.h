#pragma once
#include "renaming/RenamePreview.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;
class TFileListBox;

// The fuller view of what the shown page's command will do (F3, or the file
// lists' menu): every listed name, old and new, what becomes of it, the
// names in the way and the names with letters the case tables leave alone
// marked. It follows the page while it is open; its button runs the page's
// command as the page's own button does. A window of its own that can be
// resized; closing it only hides it.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent);
    ~PreviewWindow() override;

    // What the page's command would do now: heading names the folder and the
    // choice, the preview is of its list.
    void SetPreview(const QString& heading, RenamePreview preview, bool extensionPage);

Q_SIGNALS:
    // The run button was pressed: the page's command is to start.
    void runRequested();

private:
    class RowModel;

    QLabel* m_heading;
    QLabel* m_summary;
    QTreeView* m_rows;
    RowModel* m_model;
    QPushButton* m_run;
};

// The list's rows as their exact bytes, in the list's order: what the walk goes over.
std::vector<std::string> ListedNames(const TFileListBox& list);
