/*
 * Builds a real TForm1 for each test and reads geometry, focus, accessible names, texts and
 * painted colours back through Qt. Open() may set a style, then creates the form in m_form and
 * waits until it is the active window; cleanup() destroys it and restores the style and palette
 * that initTestCase() recorded, so a test may change both for the whole application. A slot ending
 * in _data supplies rows, and the slot of the same name runs once for each of them. The helpers in
 * the unnamed namespace turn widgets into caption rectangles, lists of siblings, contrast ratios
 * and pixel counts for the slots to compare.
 */
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "main_window/QtTranslation.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "tests/main_window/FormControls.h"
#include "tests/support/DarkPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The main window as it looks in each style the desktop may use. CTest runs
// this at the scale factors 1, 1.25 and 2 (QT_SCALE_FACTOR).
class tst_layout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void controlsFit_data();
    void controlsFit();
    void startFocusShowsItsMark();
    void tabsAreNoTabStop();
    void editMenuIsRussian();
    void accessibleNames_data();
    void accessibleNames();
    void everyFocusableControlHasAName();
    void filterListIsYellow();
    void exactlyOneIsYellow_data();
    void exactlyOneIsYellow();
    void darkPaletteStaysReadable();

private:
    // An empty style keeps whichever style is in force, so a test can set style and palette itself
    // and then call this without an argument.
    void Open(const QString& style = QString());
    // The window of the running test, owned here; the slots use it only after Open() has filled
    // it.
    std::unique_ptr<TForm1> m_form;
    QString m_defaultStyle;
    QPalette m_defaultPalette;
};

namespace {

// Asks the style where it draws the caption. The option is filled by hand because QGroupBox keeps
// its own initStyleOption() protected; title, alignment and subcontrols have to match what the box
// paints, or the rectangle would describe another caption.
QRect CaptionRect(QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

// Our own controls: Qt's inner parts (viewports, scroll bars) have "qt_" names.
QList<QWidget*> Controls(QWidget* parent)
{
    // Direct children only, because their geometry is in the parent's coordinates and can be
    // compared without mapping. isVisibleTo(parent) asks whether a child would show along with its
    // parent, and widgets without an object name are left out as well.
    QList<QWidget*> controls;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isWindow() && w->isVisibleTo(parent) && !w->objectName().isEmpty()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            controls << w;
    }
    return controls;
}

// Name, position and size for failure messages: a widget named A at 8,4 that is 145 wide and 23
// high gives "A 8,4 145x23".
QString Where(QWidget* w)
{
    return w->objectName() + QLatin1Char(' ') + QString::number(w->x()) + QLatin1Char(',')
           + QString::number(w->y()) + QLatin1Char(' ') + QString::number(w->width()) + QLatin1Char('x')
           + QString::number(w->height());
}

// The weights add up to 1, so black gives 0, white gives 1 and the yellow (255, 255, 0) gives
// 0.2126 + 0.7152 = 0.9278.
double Luminance(const QColor& c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// WCAG contrast ratio; 4.5 is the usual minimum for body text.
double Contrast(const QColor& a, const QColor& b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter, and the 0.05
    // keeps the divisor above zero for black. Black on yellow gives 0.9778 / 0.05, about 19.6;
    // white on yellow gives 1.05 / 0.9778, about 1.07, far below 4.5.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns null after the timeout, with the failure already recorded, so the caller has to check
// the result.
QWidget* WaitForPopup()
{
    QWidget* popup = nullptr;
    // QTRY_VERIFY leaves its function with a plain return when it fails, which does not compile in
    // a function returning a pointer; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY((popup = QApplication::activePopupWidget()) != nullptr); }();
    return popup;
}

// Whether the control, as the style paints it, shows the yellow: a good part
// of its pixels are yellow or close to it (a style may shade the field).
bool PaintedYellow(QWidget* w)
{
    // grab() renders the widget with its children into a pixmap, so the test sees what the style
    // really paints and not what the palette asks for.
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. A shaded (210, 210, 60) still counts as yellow, while
            // white fails on its blue of 255.
            yellow += c.red() >= 200 && c.green() >= 200 && c.blue() <= 90;
        }
    // True from a quarter of the pixels upwards: a field of 145 by 24 has 3480 pixels and needs
    // 870 yellow ones. Multiplying instead of dividing keeps the integer comparison exact.
    return yellow * 4 >= qsizetype(image.width()) * image.height();
}

} // namespace

// QtTest calls this once before the first test, while style and palette are still untouched.
void tst_layout::initTestCase()
{
    m_defaultStyle = QApplication::style()->name();
    m_defaultPalette = QApplication::palette();
}

// QtTest calls this after every test and every data row, also after a failed one, so no style or
// palette leaks into the next.
void tst_layout::cleanup()
{
    // The form goes first, so it is not restyled on its way out. The palette comes last, so the
    // recorded one is in force whatever setStyle() does to it.
    m_form.reset();
    QApplication::setStyle(m_defaultStyle);
    QApplication::setPalette(m_defaultPalette);
}

void tst_layout::Open(const QString& style)
{
    if (!style.isEmpty())
        QApplication::setStyle(style);
    m_form = std::make_unique<TForm1>();
    m_form->show();
    // Focus tests need an active window: without one QApplication::focusWidget() has nothing to
    // report.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// A style missing from this Qt installation gets no row, so Open() is never asked for a style the
// factory does not know.
void tst_layout::controlsFit_data()
{
    QTest::addColumn<QString>("style");
    // Fusion is what Qt draws with on a desktop without a style of its own;
    // Windows draws captions across the frame line.
    for (const QString& key : {QStringLiteral("Fusion"), QStringLiteral("Windows")})
        if (QStyleFactory::keys().contains(key))
            QTest::newRow(qPrintable(key)) << key;
}

// Every control lies inside its parent, below a group's caption, apart from
// its siblings, and shows its whole text.
void tst_layout::controlsFit()
{
    QFETCH(QString, style);
    Open(style);
    // Each page has to be turned up before it is measured, because the widgets of a hidden page
    // fail the isVisible() test below.
    for (int page : {0, 1}) {
        TN1(*m_form)->setCurrentIndex(page);
        QWidget* shown = TN1(*m_form)->currentWidget();
        // The page itself comes first, then all its descendants, so each nesting level is checked
        // against its own direct children.
        QList<QWidget*> containers{shown};
        containers << shown->findChildren<QWidget*>();
        for (QWidget* parent : containers) {
            if (!parent->isVisible() || parent->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QList<QWidget*> children = Controls(parent);
            auto* group = qobject_cast<QGroupBox*>(parent);
            const QRect caption = group ? CaptionRect(group) : QRect();
            if (group) {
                // The title is trimmed because spaces around it need no room of their own.
                const int text = group->fontMetrics().boundingRect(group->title().trimmed()).width();
                // right() is the last column inside the rectangle, so it has to stay below the
                // width of the box.
                QVERIFY2(caption.width() >= text && caption.right() < group->width(), qPrintable(Where(group)));
                QVERIFY2(caption.left() >= 4, qPrintable(Where(group)));
            }
            for (QWidget* child : children) {
                // Both rectangles are in the parent's coordinates, and contains() wants the whole
                // child inside, not merely a part.
                QVERIFY2(parent->contentsRect().contains(child->geometry()),
                         qPrintable(Where(child) + QStringLiteral(" outside ") + Where(parent)));
                // bottom() is the last row of the caption: with a caption on rows 0 to 15 a child
                // may start at 16 but not at 15.
                if (group)
                    QVERIFY2(child->y() > caption.bottom(), qPrintable(Where(child) + QStringLiteral(" on caption")));
                // Rectangles that only touch do not intersect: a control at x 8 with width 145
                // ends in column 152, so a neighbour may start at 153.
                for (QWidget* other : children) {
                    if (other != child)
                        QVERIFY2(!child->geometry().intersects(other->geometry()),
                                 qPrintable(Where(child) + QStringLiteral(" over ") + Where(other)));
                }
            }
        }

        // The text is measured as a single line in the label's own font, so a larger desktop font
        // shows up here as a label that is too small.
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            const QFontMetrics fm = label->fontMetrics();
            QVERIFY2(label->width() >= fm.horizontalAdvance(label->text()) && label->height() >= fm.height(),
                     qPrintable(Where(label)));
        }
        for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
            // Buttons without text are skipped, since there is no caption to cut off.
            if (!button->text().isEmpty())
                QVERIFY2(button->width() >= button->sizeHint().width()
                             && button->height() >= button->sizeHint().height(),
                         qPrintable(Where(button) + QStringLiteral(" needs %1x%2")
                                                        .arg(button->sizeHint().width())
                                                        .arg(button->sizeHint().height())));
        }
        // Only the height is held to the size hint; edits and selectors may be narrower than Qt
        // would like, as the layout fixes their widths.
        for (QWidget* input : shown->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input))
                QVERIFY2(input->height() >= input->sizeHint().height(), qPrintable(Where(input)));
        }
        for (TDirectoryListBox* dirs : shown->findChildren<TDirectoryListBox*>()) {
            // This check has to come first, because a row height of 0 would make the remainder
            // below divide by zero.
            QVERIFY(dirs->RowHeight() > 0);
            // The viewport holds a whole number of rows, so no folder name is cut through at the
            // lower edge: with rows of 16, a height of 96 passes and 100 fails.
            QVERIFY2(dirs->viewport()->height() % dirs->RowHeight() == 0, qPrintable(Where(dirs)));
        }
        QTabBar* tabs = TN1(*m_form)->tabBar();
        QVERIFY(tabs->tabRect(page).width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(page)));
    }

    // Across the window the controls keep the columns of the layout.
    const std::vector<std::pair<QWidget*, QRect>> columns = {
        {static_cast<QWidget*>(DriveComboBox1(*m_form)), QRect(8, 0, 145, 0)}, {static_cast<QWidget*>(FilterComboBox1(*m_form)), QRect(160, 0, 145, 0)},
        {static_cast<QWidget*>(DriveComboBox2(*m_form)), QRect(8, 0, 145, 0)}, {static_cast<QWidget*>(FilterComboBox2(*m_form)), QRect(160, 0, 145, 0)},
        {static_cast<QWidget*>(EditFExt(*m_form)), QRect(128, 0, 57, 0)},      {static_cast<QWidget*>(EditExt(*m_form)), QRect(368, 0, 57, 0)},
        {static_cast<QWidget*>(BitBtn1(*m_form)), QRect(8, 0, 217, 0)},     {static_cast<QWidget*>(BitBtn2(*m_form)), QRect(8, 0, 217, 0)},
        {static_cast<QWidget*>(RadioGroup1(*m_form)), QRect(2, 2, 632, 0)},    {static_cast<QWidget*>(GroupBox3(*m_form)), QRect(2, 2, 632, 0)},
        {static_cast<QWidget*>(Panel4(*m_form)), QRect(2, 2, 319, 0)},         {static_cast<QWidget*>(Panel8(*m_form)), QRect(2, 2, 319, 0)},
    };
    // The table fixes x and width; a height of 0 means that the rest is left to the font and
    // style, and a row with a real height would have its whole rectangle compared. Positions are
    // relative to each control's own parent, which is why controls of both pages can share a
    // column.
    for (const auto& [w, r] : columns) {
        QCOMPARE(w->x(), r.x());
        QCOMPARE(w->width(), r.width());
        if (r.height() > 0)
            QCOMPARE(w->geometry(), r);
    }
}

// The first Tab stop has the focus at start, and its focus mark is drawn.
void tst_layout::startFocusShowsItsMark()
{
    Open();
    QWidget* chosen = RadioGroup1(*m_form)->Button(0);
    // Focus arrives through events after the window becomes active, so the test polls for it.
    QTRY_COMPARE(QApplication::focusWidget(), chosen);
    QStyleOption option;
    option.initFrom(chosen);
    QVERIFY(option.state & QStyle::State_HasFocus);
    // Having the focus is not enough: styles may draw the focus mark only when this state is set
    // as well, and initFrom() takes it from the window's keyboard focus attribute.
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
}

// Ctrl+Tab and Ctrl+PgDown/PgUp turn the pages; Tab never lands on the tabs.
void tst_layout::tabsAreNoTabStop()
{
    Open();
    QTRY_COMPARE(QApplication::focusWidget(), RadioGroup1(*m_form)->Button(0));
    // The key goes to the focused control inside the page, as it would for a user, so it also
    // shows that the control does not swallow it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(TN1(*m_form)->currentIndex(), 1);
    // Turning the page has to carry the focus along; left behind on the hidden page, it would make
    // the next key go nowhere useful.
    QVERIFY(Panel6(*m_form)->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(TN1(*m_form)->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(TN1(*m_form)->currentIndex(), 1);

    QTabBar* tabs = TN1(*m_form)->tabBar();
    // ClickFocus leaves the tab bar out of the Tab chain but lets it take the focus from the
    // mouse.
    QCOMPARE(tabs->focusPolicy(), Qt::ClickFocus);
    for (int i = 0; i < 20; ++i) {
        // The receiver is looked up anew for each press, so the loop walks along the Tab chain
        // instead of pressing Tab in one control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != tabs);
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(TN1(*m_form)->currentIndex(), 0);
}

// Qt's own texts are Russian whatever the locale (the test runs in C.UTF-8).
void tst_layout::editMenuIsRussian()
{
    // The line edit creates its standard menu when the context menu event arrives, and its texts
    // are translated at that moment, so the translator has to be installed before.
    QVERIFY(InstallQtTranslation());
    Open();
    TN1(*m_form)->setCurrentIndex(1);
    QLineEdit* edit = EditFExt(*m_form);
    edit->setFocus();

    QContextMenuEvent event(QContextMenuEvent::Keyboard, edit->rect().center(),
                            edit->mapToGlobal(edit->rect().center()));
    // The menu opens without blocking, so sendEvent() returns and the popup can then be waited
    // for.
    QApplication::sendEvent(edit, &event);
    QWidget* popup = WaitForPopup();
    auto* menu = qobject_cast<QMenu*>(popup);
    QVERIFY(menu);
    QStringList texts;
    // Keeps the bare caption: the mnemonic mark goes, and so does the shortcut after the tab, so
    // "&Copy" followed by a tab and "Ctrl+C" becomes "Copy".
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    // Closed before the checks, because a failing check returns at once and would leave the popup
    // open for the next test.
    menu->close();

    // Without a lower limit the loop below would pass on an empty menu.
    QVERIFY2(texts.size() >= 6, qPrintable(texts.join(QLatin1Char('|'))));
    // Ё and ё are named separately because they lie outside the ranges А-Я and а-я in Unicode.
    const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const QString& text : texts)
        QVERIFY2(text.contains(cyrillic), qPrintable(texts.join(QLatin1Char('|'))));
}

void tst_layout::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("FileListBox1") << "FileListBox1" << "Список файлов";
    QTest::newRow("FileListBox2") << "FileListBox2" << "Список файлов";
    QTest::newRow("DirectoryListBox1") << "DirectoryListBox1" << "Папки";
    QTest::newRow("DirectoryListBox2") << "DirectoryListBox2" << "Папки";
    QTest::newRow("DriveComboBox1") << "DriveComboBox1" << "Том";
    QTest::newRow("DriveComboBox2") << "DriveComboBox2" << "Том";
    QTest::newRow("FilterComboBox1") << "FilterComboBox1" << "Фильтр";
    QTest::newRow("FilterComboBox2") << "FilterComboBox2" << "Фильтр";
    QTest::newRow("SpeedButton1") << "SpeedButton1" << "О программе";
    QTest::newRow("SpeedButton2") << "SpeedButton2" << "О программе";
    // These two names carry the spacing of the texts beside the edits; the comparison trims both
    // sides, so only the words count.
    QTest::newRow("EditFExt") << "EditFExt" << "Маска файлов  : ";
    QTest::newRow("EditExt") << "EditExt" << "Новое расширение : ";
}

// What a screen reader says for each control.
void tst_layout::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    Open();
    // The control column holds object names, so renaming a widget breaks its row here.
    auto* w = m_form->findChild<QWidget*>(control);
    QVERIFY(w);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name).trimmed(), name.trimmed());
    // A tool button also shows its name as a tooltip, which is compared exactly, without trimming.
    if (qobject_cast<QToolButton*>(w))
        QCOMPARE(w->toolTip(), name);
}

void tst_layout::everyFocusableControlHasAName()
{
    Open();
    // Counts the controls really examined, so that the test cannot pass because the filter below
    // skipped everything.
    int seen = 0;
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        // The selectors' drop-down lists are windows of their own.
        if (w->window() != m_form.get() || (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(w)))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(face, qPrintable(w->objectName()));
        // Buttons are included even when they take no focus. Controls on the hidden page count
        // too, as findChildren() does not look at visibility; the class name in the message
        // identifies widgets without an object name.
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className())));
        ++seen;
    }
    QVERIFY(seen >= 15);
}

// The drop-down list of the yellow selector is yellow as well.
void tst_layout::filterListIsYellow()
{
    Open();
    TN1(*m_form)->setCurrentIndex(1);
    TFilterComboBox* filter = FilterComboBox2(*m_form);
    filter->showPopup();
    QAbstractItemView* list = filter->view();
    // The list has to be on screen before its rows have rectangles and its viewport can be
    // grabbed.
    QTRY_VERIFY(list->isVisible());
    // A row that is not highlighted, sampled right of its text.
    const int row = filter->currentIndex() == 1 ? 2 : 1;
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QVERIFY(!r.isEmpty());
    const QImage image = list->viewport()->grab().toImage();
    // The image is in device pixels while the rectangles are in logical ones: at a scale of 2,
    // logical column 141 is image column 282.
    const qreal ratio = image.devicePixelRatio();
    // A row may be wider than the viewport, so its right edge is limited to the last visible
    // column: for a row ending at 200 in a viewport of 145 this gives 144 - 3 = 141.
    const int x = std::min(r.right(), list->viewport()->width() - 1) - 3;
    const QPoint sample(qRound(x * ratio), qRound(r.center().y() * ratio));
    QCOMPARE(image.pixelColor(sample), QColor(255, 255, 0));
    filter->hidePopup();
}

void tst_layout::exactlyOneIsYellow_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    // Each style found gives two rows, such as "Fusion, light" and "Fusion, dark"; the others drop
    // out on platforms that lack them.
    for (const QString& key : {QStringLiteral("Fusion"), QStringLiteral("Windows"), QStringLiteral("windowsvista")})
        if (QStyleFactory::keys().contains(key, Qt::CaseInsensitive))
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(key + (dark ? QStringLiteral(", dark") : QStringLiteral(", light"))))
                    << key << dark;
}

// On the extension page exactly one of the mask edit and the filter selector
// is yellow, as the style paints them: the selector until the mask is
// entered, the mask while it is edited, the selector again once it is left.
void tst_layout::exactlyOneIsYellow()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    QApplication::setStyle(style);
    // Has to follow setStyle(), since standardPalette() is asked of the style now in force.
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    Open();
    TN1(*m_form)->setCurrentIndex(1);
    TFilterComboBox* filter = FilterComboBox2(*m_form);
    QLineEdit* mask = EditFExt(*m_form);
    QVERIFY(PaintedYellow(filter));
    QVERIFY(!PaintedYellow(mask));

    mask->setFocus(Qt::MouseFocusReason);
    // The form's own focus state is awaited first, so that the pixels are not read before the form
    // has noticed the change.
    QTRY_VERIFY(m_form->EditFExtFocused());
    QVERIFY(PaintedYellow(mask));
    QVERIFY(!PaintedYellow(filter));

    // Giving the focus to the file list is how the mask is left without entering the selector,
    // which is tested on its own below.
    FileListBox2(*m_form)->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!m_form->EditFExtFocused());
    QVERIFY(PaintedYellow(filter));
    QVERIFY(!PaintedYellow(mask));

    // The selector keeps its yellow while it has the focus.
    filter->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(filter->hasFocus());
    QVERIFY(PaintedYellow(filter));
    QVERIFY(!PaintedYellow(mask));
}

// With a dark desktop palette the yellow fields keep dark text, and the
// fields that give the yellow back keep the desktop's light text.
void tst_layout::darkPaletteStaysReadable()
{
    QApplication::setPalette(DarkPalette());
    Open();
    TN1(*m_form)->setCurrentIndex(1);
    TFilterComboBox* filter = FilterComboBox2(*m_form);
    QCOMPARE(filter->Color(), QColor(255, 255, 0));
    // Both roles are checked because it depends on the style which of them draws the text of a
    // selector.
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text})
        QVERIFY(Contrast(filter->palette().color(role), QColor(255, 255, 0)) >= 4.5);
    // The rows of the drop-down list carry a text colour of their own, so the selector's palette
    // alone would not vouch for them.
    for (int i = 0; i < filter->count(); ++i)
        QVERIFY(Contrast(filter->itemData(i, Qt::ForegroundRole).value<QColor>(), QColor(255, 255, 0)) >= 4.5);

    EditFExt(*m_form)->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(m_form->EditFExtFocused());
    // A copy of the palette as it is during editing; the one read after leaving the mask is taken
    // separately.
    const QPalette edit = EditFExt(*m_form)->palette();
    QCOMPARE(edit.color(QPalette::Base), QColor(255, 255, 0));
    QVERIFY(Contrast(edit.color(QPalette::Text), edit.color(QPalette::Base)) >= 4.5);
    const QPalette back = filter->palette();
    // Without the yellow the text is measured against the selector's own button colour, so light
    // text on a dark field is what passes here.
    QVERIFY(Contrast(back.color(QPalette::ButtonText), back.color(QPalette::Button)) >= 4.5);

    FileListBox2(*m_form)->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!m_form->EditFExtFocused());
    const QPalette left = EditFExt(*m_form)->palette();
    QVERIFY(Contrast(left.color(QPalette::Text), left.color(QPalette::Base)) >= 4.5);
}

// Supplies main() with a QApplication, which widgets need; the moc output is included below
// because the Q_OBJECT class lives in a source file.
QTEST_MAIN(tst_layout)
#include "tst_layout.moc"
