/*
 * Shows a rename preview as a three-column table, with a heading and a summary above it and run
 * and close buttons below. SetPreview fills the labels and hands the preview to RowModel, which
 * keeps it and works out texts, icons, colours and fonts each time the view asks for a cell. The
 * window renames nothing itself: its run button only emits runRequested for whoever is connected.
 * ListedNames stands apart from the window and copies a file list's rows into a vector.
 */
#include "PreviewWindow.h"

#include "main_window/panel/TFileListBox.h"
#include "platform/FolderPaths.h"
#include "renaming/RenameTexts.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

// The preview's rows for the view: old name, new name, what becomes of it.
class PreviewWindow::RowModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetPreview(RenamePreview preview, bool extensionPage)
    {
        // The swap must stay between these two calls: the view then drops its old indexes and asks
        // for everything anew. The page flag changes inside them too, as the fate texts are made
        // from it.
        beginResetModel();
        m_preview = std::move(preview);
        m_extensionPage = extensionPage;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a cell, and cells have no children; without the 0 the table would look
        // like a tree to the view.
        return parent.isValid() ? 0 : static_cast<int>(m_preview.Rows().size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return QStringLiteral("Имя сейчас");
        case 1:
            return QStringLiteral("Станет");
        default:
            return QStringLiteral("Что будет");
        }
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const PreviewRow& row = m_preview.Rows()[static_cast<std::size_t>(index.row())];
        // These fates get the warning icon, and bold type in all three columns.
        const bool problem = row.fate == PreviewFate::InTheWay || row.fate == PreviewFate::FolderInTheWay
            || row.fate == PreviewFate::Refused || row.fate == PreviewFate::LostLetters;
        switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the cell's text, so that a name cut short by a narrow column can
        // still be read whole.
        case Qt::ToolTipRole:
            switch (index.column()) {
            case 0:
                return DisplayText(row.oldName);
            case 1:
                return DisplayText(row.newName);
            default: {
                QString text = PreviewFateText(row, m_extensionPage);
                // Joined to the fate, not put in its place: a row can have both, and reads "fate;
                // letters".
                if (row.untouchedLetters)
                    text += QStringLiteral("; ") + UntouchedLettersText();
                return text;
            }
            }
        case Qt::DecorationRole:
            if (index.column() != 2)
                return {};
            // Tested before the untouched letters, so a row with both shows the warning; its text
            // still names both.
            if (problem)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            if (row.untouchedLetters)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            return {};
        case Qt::ForegroundRole:
            // Names that stay as they are step back.
            if (row.fate == PreviewFate::Already)
                return QApplication::palette().color(QPalette::PlaceholderText);
            return {};
        case Qt::FontRole:
            // A row with untouched letters but no problem has only its new name in bold. The
            // view's delegate merges this font with its own, so just the weight changes.
            if (problem || (row.untouchedLetters && index.column() == 1)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        default:
            return {};
        }
    }

private:
    RenamePreview m_preview;
    bool m_extensionPage = false;
};

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Что изменится"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("PreviewHeading"));
    // File and folder names may hold characters such as < and &; plain text keeps Qt from reading
    // them as markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("PreviewSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);

    m_model = new RowModel(this);
    m_rows = new QTreeView(this);
    m_rows->setObjectName(QStringLiteral("PreviewRows"));
    m_rows->setAccessibleName(QStringLiteral("Имена до и после"));
    m_rows->setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which keeps long lists quick; every row must
    // then stay equally high.
    m_rows->setUniformRowHeights(true);
    m_rows->setAlternatingRowColors(true);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setModel(m_model);
    m_rows->header()->setStretchLastSection(true);
    m_rows->header()->setSectionResizeMode(QHeaderView::Interactive);

    m_run = new QPushButton(QStringLiteral("Переименовать"), this);
    m_run->setObjectName(QStringLiteral("PreviewRun"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("PreviewClose"));
    connect(m_run, &QPushButton::clicked, this, &PreviewWindow::runRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_run);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_summary);
    layout->addWidget(m_rows, 1);
    layout->addLayout(buttons);
    resize(760, 480);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetPreview(const QString& heading, RenamePreview preview, bool extensionPage)
{
    m_heading->setText(heading);
    // The counts must be read here, before the preview is moved into the model below.
    m_summary->setText(PreviewSummaryText(preview.Counts(), extensionPage));
    // Asked before the new rows go in. It is true whenever the table was empty until now, so also
    // after an empty preview; otherwise the widths the user dragged are not overwritten.
    const bool first = m_model->rowCount({}) == 0;
    m_model->SetPreview(std::move(preview), extensionPage);
    if (first) {
        // A viewport 720 wide gives the first two columns 240 each, and the last one stretches
        // over the rest. The window should be shown before this, so that the layout has given the
        // viewport its real width.
        const int third = m_rows->viewport()->width() / 3;
        m_rows->setColumnWidth(0, third);
        m_rows->setColumnWidth(1, third);
    }
}

std::vector<std::string> ListedNames(const TFileListBox& list)
{
    std::vector<std::string> names;
    // Counted once, so the list must not refill during the loop; index i in the result is then row
    // i of the list.
    const int count = list.Count();
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(list.Item(i));
    return names;
}
