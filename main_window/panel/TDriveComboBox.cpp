#include "TDriveComboBox.h"

#include "main_window/panel/NamedComboAccessible.h"

#include "renaming/FolderListing.h"
#include "main_window/panel/ResourcePicture.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "name_rules/NameDecoding.h"
#include "gui/ReportErrors.h"
#include "platform/PathRoot.h"
#include "platform/VolumeList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

// The pictures live in the panel library's resources, which a static library
// must register itself.
static void InitPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

namespace {

constexpr int MountPathRole = Qt::UserRole;

// The popup's rows: the volume's name, then its mount path in a fainter colour.
class VolumeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
        const QString name = row.text;
        row.text.clear();

        // The texts are drawn here, so a selected row takes its background
        // from the same palette pair as its text: Highlight under
        // HighlightedText. A style's own selection (a pale one on Windows)
        // goes with the style's own text colour, which is not known here.
        const bool selected = row.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (selected) {
            painter->fillRect(row.rect, row.palette.brush(group, QPalette::Highlight));
            row.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        }
        // The picture, and an unselected row's background, as the style draws them.
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

        const QColor text = row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor back = row.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        painter->save();
        painter->setFont(row.font);
        painter->setPen(text);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        const QString path = index.data(MountPathRole).toString();
        if (path != name) {
            const QRect pathRect = textRect.adjusted(row.fontMetrics.horizontalAdvance(name) + Gap(row), 0, 0, 0);
            QColor faint = text;
            faint.setRgbF(text.redF() * 0.6f + back.redF() * 0.4f, text.greenF() * 0.6f + back.greenF() * 0.4f,
                          text.blueF() * 0.6f + back.blueF() * 0.4f);
            painter->setPen(faint);
            painter->drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter,
                              row.fontMetrics.elidedText(path, Qt::ElideMiddle, pathRect.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString path = index.data(MountPathRole).toString();
        if (path != name)
            size.rwidth() += Gap(option) + option.fontMetrics.horizontalAdvance(path);
        return size;
    }

private:
    static int Gap(const QStyleOptionViewItem& option) { return option.fontMetrics.averageCharWidth() * 3; }
};

QIcon KindPicture(VolumeKind kind)
{
    switch (kind) {
    case VolumeKind::Removable:
        return ResourcePicture(QStringLiteral(":/panel/drive-removable.svg"));
    case VolumeKind::CD:
        return ResourcePicture(QStringLiteral(":/panel/drive-cd.svg"));
    case VolumeKind::Network:
        return ResourcePicture(QStringLiteral(":/panel/drive-network.svg"));
    case VolumeKind::Fixed:
        break;
    }
    return ResourcePicture(QStringLiteral(":/panel/drive-fixed.svg"));
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent)
{
    NamedComboAccessible::Install();
    InitPanelResources();
    setEditable(false);
    setItemDelegate(new VolumeRowDelegate(this));
    // activated, not currentIndexChanged: moving the selector from code enters nothing.
    // The slot reports its own errors: none may pass through Qt's code.
    connect(this, &QComboBox::activated, this, [this](int index) { ReportErrors([&] { PickVolume(index); }); });
    ReloadVolumes();
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList)
{
    m_dirList = dirList;
    if (m_dirList) {
        m_dirList->SetDriveComboBox(this);
        if (!m_dirList->Folder().empty())
            ShowVolumeOf(m_dirList->Folder());
    }
}

void TDriveComboBox::SetDriveLetter(const std::string& path)
{
    if (path.empty())
        return;
    const std::string full = NormalizeFolder(path, PathRoot(CurrentFolder()));
    int index = VolumeIndexOf(full);
    if (index < 0) {
        ReloadVolumes();
        index = VolumeIndexOf(full);
    }
    if (index < 0 || index == m_shown)
        return;
    EnterVolume(index);
}

void TDriveComboBox::PickVolume(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_volumes.size() || index == m_shown)
        return;
    // The selector shows the new volume only once the folder list got there.
    Show(m_shown);
    EnterVolume(index);
}

std::string TDriveComboBox::Drive() const
{
    return m_shown >= 0 ? m_volumes[static_cast<std::size_t>(m_shown)].MountPath : std::string();
}

void TDriveComboBox::ShowVolumeOf(const std::string& folder)
{
    int index = VolumeIndexOf(folder);
    if (index < 0) {
        ReloadVolumes();
        index = VolumeIndexOf(folder);
    }
    if (index < 0)
        return;
    m_lastFolder[m_volumes[static_cast<std::size_t>(index)].MountPath] = folder;
    Show(index);
}

const std::vector<Volume>& TDriveComboBox::Volumes() const
{
    return m_volumes;
}

int TDriveComboBox::VolumeIndexOf(const std::string& path) const
{
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < m_volumes.size(); ++i) {
        const std::string& mount = m_volumes[i].MountPath;
        if (PathIsUnder(path, mount) && (best < 0 || mount.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = mount.size();
        }
    }
    return best;
}

void TDriveComboBox::SetVolumeSource(const std::string& mountinfo, const std::string& labelDir,
                                     const std::string& blockDir)
{
    m_mountinfo = mountinfo;
    m_labelDir = labelDir;
    m_blockDir = blockDir;
    ReloadVolumes();
}

void TDriveComboBox::ReloadVolumes()
{
    const std::string shown = Drive();
    m_volumes = ReadVolumes(m_mountinfo, m_labelDir, m_blockDir);
    {
        const QSignalBlocker blocker(this);
        clear();
        for (const Volume& volume : m_volumes) {
            // As the system writes it: "C:\" on Windows.
            const QString path = QDir::toNativeSeparators(DisplayText(volume.MountPath));
            addItem(KindPicture(volume.Kind), VolumeName(volume));
            setItemData(count() - 1, path, MountPathRole);
            setItemData(count() - 1, path, Qt::ToolTipRole);
        }
    }
    m_shown = -1;
    int index = -1;
    for (std::size_t i = 0; i < m_volumes.size(); ++i)
        if (m_volumes[i].MountPath == shown)
            index = static_cast<int>(i);
    if (index < 0 && m_dirList && !m_dirList->Folder().empty())
        index = VolumeIndexOf(m_dirList->Folder());
    Show(index);
}

void TDriveComboBox::showPopup()
{
    ReloadVolumes();
    // As wide as the widest entry, name and mount path, so that no path is cut.
    QAbstractItemView* list = view();
    int widest = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (list->verticalScrollBar()->isVisible() || count() > maxVisibleItems())
        widest += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(widest, width()));
    QComboBox::showPopup();
}

QString TDriveComboBox::ItemMountPath(int index) const
{
    return itemData(index, MountPathRole).toString();
}

// The closed box shows the name shortened with an ellipsis rather than cut.
void TDriveComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label draws the picture first and the text 4 pixels after it.
    const int picture = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    option.currentText = option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, field.width() - picture - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TDriveComboBox::EnterVolume(int index)
{
    if (!m_dirList) {
        Show(index);
        return;
    }
    const std::string& folder = m_dirList->Folder();
    if (!folder.empty() && VolumeIndexOf(folder) == index) {
        Show(index);
        return;
    }
    // Success shows the volume through ShowVolumeOf; failure leaves the selector as it was.
    m_dirList->SetFolder(FolderToEnter(index));
}

std::string TDriveComboBox::FolderToEnter(int index) const
{
    const std::string& mount = m_volumes[static_cast<std::size_t>(index)].MountPath;
    const auto last = m_lastFolder.find(mount);
    // A folder removed since it was left would lock the user out of the volume.
    if (last != m_lastFolder.end() && IsFolder(last->second))
        return last->second;
    return mount;
}

void TDriveComboBox::Show(int index)
{
    m_shown = index;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    setToolTip(index >= 0 ? ItemMountPath(index) : QString());
}

std::vector<Volume> TDriveComboBox::ReadVolumes(const std::string& mountinfo, const std::string& labelDir,
                                                const std::string& blockDir)
{
    return ReadMountedVolumes(mountinfo, labelDir, blockDir);
}
