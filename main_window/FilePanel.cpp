/*
 * Lays out one page's file-choosing controls in pixels and makes the frames and buttons the pages
 * are built from. The FilePanel constructor measures its frame, so the frame needs its final size
 * first; it creates the controls, fits them into that height and links them last. Qt parents own
 * them, so the stored pointers are good only while the frame lives. The New... functions return
 * widgets that already have their parent.
 */
#include "FilePanel.h"

#include "main_window/panel/ResourcePicture.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Captions and masks alternate, split by "|": "Текстовые файлы" goes with *.TXT. The (*.*) inside
// the first caption is only text.
const QString FilePanel::FilterText = QStringLiteral(
    "Все файлы (*.*)|*.*|HTM-файлы|*.HTM|HTML-файлы|*.HTML|Текстовые файлы|*.TXT|GIF-файлы|*.GIF|JPG-файлы|*.JPG");

FilePanel::FilePanel(QFrame* outer, int number, QStyle* captionStyle)
{
    // Any number but 1 gets the second page's panel names, while the number itself ends the other
    // names: 2 gives Panel8 and DriveComboBox2.
    const bool first = number == 1;
    const QString n = QString::number(number);
    // Takes 2 pixels off each end for the frame's line: a frame 224 high leaves 220.
    const int inner = outer->height() - 4;

    // Left half: selectors on a strip, folders under it
    QFrame* left = NewPanel(outer, first ? "Panel4" : "Panel8");
    left->setGeometry(2, 2, 319, inner);
    QFrame* strip = NewPanel(left, first ? "Panel5" : "Panel9");
    m_drive = new TDriveComboBox(strip);
    m_drive->setObjectName(QStringLiteral("DriveComboBox") + n);
    m_drive->setAccessibleName(QStringLiteral("Том"));
    m_filter = new TFilterComboBox(strip);
    m_filter->setObjectName(QStringLiteral("FilterComboBox") + n);
    m_filter->setAccessibleName(QStringLiteral("Фильтр"));
    m_folders = new TDirectoryListBox(left);
    m_folders->setObjectName(QStringLiteral("DirectoryListBox") + n);
    m_folders->setAccessibleName(QStringLiteral("Папки"));
    // Both selectors as tall as the style draws a selector's text, on one
    // line. The folder list shows whole rows only; the strip above it takes
    // the pixels left over, so that the list still ends at the panel's edge.
    const int comboHeight = std::max({21, m_drive->sizeHint().height(), m_filter->sizeHint().height()});
    const int minStrip = std::max(31, comboHeight + 8);
    const int room = inner - 4 - minStrip;
    const int foldersHeight = m_folders->HeightForWholeRows(room);
    // With inner 220 and selectors 21 high, minStrip is 31 and room 185. Should the list settle
    // for 180, the strip grows to 36 and the list runs from 38 to 218, 2 short of the end.
    const int stripHeight = minStrip + room - foldersHeight;
    strip->setGeometry(2, 2, 315, stripHeight);
    const int comboTop = (stripHeight - comboHeight) / 2;
    m_drive->setGeometry(8, comboTop, 145, comboHeight);
    m_filter->setGeometry(160, comboTop, 145, comboHeight);
    m_folders->setGeometry(2, 2 + stripHeight, 315, foldersHeight);

    // Right half: the files
    auto* group = new QGroupBox(QStringLiteral("Список файлов : "), outer);
    group->setObjectName(QStringLiteral("GroupBox") + n);
    // setStyle takes no ownership: captionStyle must outlive the group box.
    group->setStyle(captionStyle);
    group->setGeometry(321, 2, outer->width() - 4 - 319, inner);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 0, 4, 4);
    m_files = new TFileListBox(group);
    m_files->setObjectName(QStringLiteral("FileListBox") + n);
    m_files->setAccessibleName(QStringLiteral("Список файлов"));
    groupLayout->addWidget(m_files);

    // Links: drive -> folders -> files, filter -> files
    m_filter->SetFilter(FilterText);
    m_filter->SetFileList(m_files);
    m_folders->SetFileList(m_files);
    m_drive->SetDirList(m_folders);
}

QList<QWidget*> FilePanel::TabOrder() const
{
    return {m_drive, m_filter, m_folders, m_files};
}

void SetPanelBevel(QFrame* frame)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    frame->setLineWidth(1);
    frame->setMidLineWidth(0);
}

QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    SetPanelBevel(f);
    return f;
}

QFrame* NewSunkenPanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    // A Panel frame of line width 2 is as thick as the Box frame with its two 1-pixel lines, so
    // children can start 2 pixels in on either kind.
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(2);
    return f;
}

QFrame* NewPagePanel(QTabWidget* tabs, const char* name, const QString& caption)
{
    // The tab holds a plain widget whose layout stretches the panel over it; the panel is what is
    // returned, so callers put their controls on it, not on the page.
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QFrame* panel = NewPanel(page, name);
    layout->addWidget(panel);
    tabs->addTab(page, caption);
    return panel;
}

QIcon ResourceIcon(const QString& name)
{
    return ResourcePicture(QStringLiteral(":/%1.svg").arg(name));
}

QPushButton* NewRunButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("Преобразовать по списку"), parent);
    b->setObjectName(QLatin1String(name));
    // Set before the geometry, because the size hint asked for there counts the icon.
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
    // A click leaves the focus where it is, so an edit being typed in does not go through its
    // leaving code.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setToolTip(QStringLiteral("О программе"));
    b->setAccessibleName(QStringLiteral("О программе"));
    b->setGeometry(600, 296, 23, 22);
    return b;
}
