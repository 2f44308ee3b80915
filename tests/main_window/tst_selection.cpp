#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "tests/support/DarkPalette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A style that draws the selection of item views in a colour of its own, a
// pale blue, and writes selected text in the normal text colour on it, as the
// Windows system style does.
class OwnSelectionStyle : public QProxyStyle {
public:
    // Fusion draws whatever is not overridden here; the proxy takes ownership of the style it is
    // given.
    OwnSelectionStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Only the panel of a selected item is replaced. Its fill ignores the palette's Highlight
        // colour, so text chosen to suit Highlight lands on a different background here.
        if (element == PE_PanelItemViewItem && (option->state & State_Selected)) {
            painter->fillRect(option->rect, QColor(0xCC, 0xE8, 0xFF));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast gives null when the option is of another type, so the item is tested before it
        // is used.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && element == CE_ItemViewItem) {
            // The option is const and belongs to the caller, so the colour is changed in a copy.
            // The base style writes selected text in HighlightedText, which now equals Text.
            QStyleOptionViewItem row = *item;
            row.palette.setColor(QPalette::HighlightedText, row.palette.color(QPalette::Text));
            QProxyStyle::drawControl(element, &row, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Relative luminance, from 0 for black to 1 for white. Each channel is made linear first, since
// stored values are gamma-coded: 10 (0.0392) takes the straight branch, 11 (0.0431) the power
// curve. The three weights add up to 1.
double Luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours as accessibility guidelines measure it: 1 to 21.
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, equal colours give 1, and the 0.05 keeps the divisor above
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct RowLook {
    // Stays 0 if no pixel was counted; contrast then stays at 1, the lowest ratio there is, and
    // the row fails the contrast check.
    QRgb background = 0;
    double contrast = 1;   // of the text pixel that stands out most
};

// The row's background is its most common colour; the text is judged from
// textLeft on, clear of the picture, and 2 pixels in from the other edges,
// clear of a focus frame.
RowLook Measure(const QImage& row, int textLeft)
{
    // RGB32 pixels read back fully opaque, so they compare equal to QColor::rgb() of the same
    // colour.
    const QImage image = row.convertToFormat(QImage::Format_RGB32);
    // For a row of 200 by 20 and textLeft 28 this covers x 28 to 197 and y 2 to 17.
    const QRect band = QRect(textLeft, 2, image.width() - textLeft - 2, image.height() - 4);
    QHash<QRgb, int> counts;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ++counts[image.pixel(x, y)];
    RowLook look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.background = it.key();
        }
    }
    // Needs the background settled by the loop above. Smoothed glyph edges blend into the
    // background, so the maximum picks the solid parts of the strokes.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        look.contrast = std::max(look.contrast, Contrast(it.key(), look.background));
    return look;
}

} // namespace

// A selected row of the drive selector's open list, of the folder list and of
// the file list can be read under every style and palette: its text stands
// out from the selection it is drawn on. The yellow filter selector, closed
// and with the focus, stays yellow where a style would draw its field as a
// selection, and its text can be read on it.
class tst_selection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void selectedRowReadable_data();
    void selectedRowReadable();

private:
    // Holds everything the test creates and removes it when the test object is destroyed.
    QTemporaryDir m_tmp;
    // Serves as mount point, as folder shown and as directory listed, one use for each of the
    // three lists.
    std::string m_folder;
    std::string m_mountinfo;
};

void tst_selection::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_folder = m_tmp.path().toStdString() + "/Образец";
    QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
    QCOMPARE(::mkdir((m_folder + "/Фотографии").c_str(), 0755), 0);
    // O_EXCL makes the call fail if the name already exists.
    const int fd = ::open((m_folder + "/Отчёт за май.txt").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The root and a memory stick mounted on the folder.
    m_mountinfo = m_tmp.path().toStdString() + "/mountinfo";
    // The temporary stream is closed at the end of the statement, so the table is complete on disk
    // before a test reads it. The lines follow the layout of /proc/self/mountinfo; the second
    // names the first, 1, as its parent.
    std::ofstream(m_mountinfo) << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               << "2 1 8:17 / " << m_folder << " rw - vfat /dev/sdb1 rw\n";
}

void tst_selection::cleanup()
{
    // Goes before the palette, which is asked of the style just set. The application owns the
    // style and deletes the one it replaces.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void tst_selection::selectedRowReadable_data()
{
    QTest::addColumn<QString>("style");    // "own" for a style with its own selection colour
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("list");

    const QStringList lists{"drives", "folders", "files", "yellow filter"};
    for (const auto& [style, dark] : {std::pair{QStringLiteral("Fusion"), false}, {QStringLiteral("Fusion"), true},
                                      {QStringLiteral("Windows"), false}, {QStringLiteral("Windows"), true},
                                      {QStringLiteral("own"), false}}) {
        for (const QString& list : lists) {
            const QString name = style + (dark ? ", dark, " : ", light, ") + list;
            QTest::newRow(qPrintable(name)) << style << dark << list;
        }
    }
}

void tst_selection::selectedRowReadable()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    QFETCH(QString, list);

    if (style == QLatin1String("own")) {
        QApplication::setStyle(new OwnSelectionStyle);
    } else {
        QStyle* made = QStyleFactory::create(style);
        if (!made)
            QSKIP("This Qt has no such style");
        QApplication::setStyle(made);
    }
    QApplication::setPalette(dark ? DarkSelectionPalette() : QApplication::style()->standardPalette());
    const int picture = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);

    QImage row;
    int textLeft = 0;
    QColor base;
    if (list == QLatin1String("drives")) {
        TDriveComboBox drive;
        drive.SetVolumeSource(m_mountinfo, m_tmp.path().toStdString() + "/no-labels");
        drive.SetDriveLetter(m_folder);
        QCOMPARE(drive.Drive(), m_folder);
        drive.resize(200, drive.sizeHint().height());
        drive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
        drive.showPopup();
        QAbstractItemView* view = drive.view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex current = view->currentIndex();
        QCOMPARE(current.row(), drive.currentIndex());
        QVERIFY(view->selectionModel()->isSelected(current));
        row = view->viewport()->grab(view->visualRect(current)).toImage();
        textLeft = picture + 12;
        base = view->palette().color(QPalette::Base);
        drive.hidePopup();
    } else if (list == QLatin1String("folders")) {
        TDirectoryListBox dirs;
        dirs.resize(220, 160);
        dirs.SetFolder(m_folder);
        dirs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dirs));
        const int current = dirs.currentRow();
        QVERIFY(dirs.item(current)->isSelected());
        row = dirs.viewport()->grab(dirs.visualItemRect(dirs.item(current))).toImage();
        textLeft = dirs.RowIndent(current) + picture + 12;
        base = dirs.palette().color(QPalette::Base);
    } else if (list == QLatin1String("yellow filter")) {
        TFilterComboBox filter;
        filter.SetFilter(QStringLiteral("Все файлы (*.*)|*.*|Тексты (*.txt)|*.txt"));
        filter.SetColor(QColor(255, 255, 0));
        filter.resize(200, filter.sizeHint().height());
        filter.show();
        filter.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&filter));
        filter.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(filter.hasFocus());
        QStyleOptionComboBox option;
        option.initFrom(&filter);
        option.editable = false;
        option.subControls = QStyle::SC_All;
        const QRect field = filter.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, &filter);
        row = filter.grab(field).toImage();
        textLeft = 2;
        base = QColor(255, 255, 0);
        const RowLook look = Measure(row, textLeft);
        QVERIFY2(look.background == base.rgb(), qPrintable(QColor(look.background).name()));
        QVERIFY2(look.contrast >= 3.0, qPrintable(QStringLiteral("contrast %1").arg(look.contrast, 0, 'f', 2)));
        return;
    } else {
        TFileListBox files;
        files.resize(220, 160);
        files.SetDirectory(m_folder);
        QCOMPARE(files.Count(), 1);
        files.SetItemIndex(0);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        const QModelIndex first = files.model()->index(0, 0);
        QVERIFY(files.selectionModel()->isSelected(first));
        row = files.viewport()->grab(files.visualRect(first)).toImage();
        textLeft = 2;
        base = files.palette().color(QPalette::Base);
    }
    QVERIFY(!row.isNull());
    const RowLook look = Measure(row, textLeft);
    // The row measured is drawn as selected, and its text can be read on it.
    QVERIFY2(look.background != base.rgb(), qPrintable(QColor(look.background).name()));
    QVERIFY2(look.contrast >= 3.0, qPrintable(QStringLiteral("contrast %1 on %2")
                                                  .arg(look.contrast, 0, 'f', 2)
                                                  .arg(QColor(look.background).name())));
}

QTEST_MAIN(tst_selection)
#include "tst_selection.moc"
