/*
 * Builds the main form anew for every test row and compares it with fixed tables: captions,
 * control names and places, window size, start folders, filters, focus order and the context menu.
 * main sets up ProgramDir before any form exists, because a form built without an argument starts
 * both pages on that folder. init leaves the form hidden, so tests that depend on visibility,
 * focus or finished layouts call ShowActive first. Controls are reached through the FormControls
 * helpers or by object name, which makes the object names part of what is tested.
 */
#include "main_window/About.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "gui/TApplication.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"
#include "tests/gui/DialogAnswer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScreen>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

// The real main window as the program builds it, on the test binary's folder.
class tst_form1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void captions_data();
    void captions();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void pages();
    void captionsFit();
    void fixedWindow();
    void radioGroupItems();
    void panelsStartOnProgramDir();
    void programFolderThatCannotBeEntered();
    void filterSelectorsOfferTheEntries();
    void filterSelector2StartsYellow();
    void keyboardOrder_data();
    void keyboardOrder();
    void rightClickOpensMenuOnRow_data();
    void rightClickOpensMenuOnRow();
    void closingIsAllowed();

private:
    // Kept out of the slots section, since QtTest runs every private slot as a test.
    void ShowActive();
    std::unique_ptr<TForm1> m_form;
};

void tst_form1::init()
{
    // Built but not shown; with no argument the form takes its start folder from ProgramDir.
    m_form = std::make_unique<TForm1>();
}

void tst_form1::cleanup()
{
    // Also runs after a failed row, so each form is gone before the next one is built.
    m_form.reset();
}

// Waits for the window to be active and not just visible, because QApplication::focusWidget and
// the Tab key depend on that.
void tst_form1::ShowActive()
{
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Gives the text a user sees, whatever the kind of object. The order matters: buttons, group
// boxes, labels and line edits are widgets too, so the general QWidget case has to come last or
// they would all answer with an empty window title.
static QString ShownText(QObject* o)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->windowTitle();
    // Matches no row of the table, so an object of another kind fails the comparison instead of
    // passing as empty.
    return QStringLiteral("<no text>");
}

void tst_form1::captions_data()
{
    // name is the object name and text the exact caption, including the spaces around the colons.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Form1") << "Form1" << "Манипуляция с именами файлов";
    QTest::newRow("RadioGroup1") << "RadioGroup1" << "Имена файлов преобразовать : ";
    QTest::newRow("GroupBox1") << "GroupBox1" << "Список файлов : ";
    QTest::newRow("GroupBox2") << "GroupBox2" << "Список файлов : ";
    QTest::newRow("GroupBox3") << "GroupBox3" << "Файлы переименовать : ";
    QTest::newRow("Label2") << "Label2" << "Маска файлов  : ";
    QTest::newRow("Label1") << "Label1" << "Новое расширение : ";
    QTest::newRow("EditFExt") << "EditFExt" << "*.*";
    QTest::newRow("EditExt") << "EditExt" << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << "Преобразовать по списку";
    QTest::newRow("BitBtn2") << "BitBtn2" << "Преобразовать по списку";
    QTest::newRow("SpeedButton1") << "SpeedButton1" << "";
    QTest::newRow("SpeedButton2") << "SpeedButton2" << "";
    QTest::newRow("N1") << "N1" << "Преобразовать файл";
}

void tst_form1::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // findChild searches below the form and not the form itself, so the form's own name is handled
    // apart.
    QObject* o = name == m_form->objectName() ? m_form.get() : m_form->findChild<QObject*>(name);
    QVERIFY2(o, qPrintable(name));
    QCOMPARE(ShownText(o), text);
}

void tst_form1::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");   // empty: filled by a layout or fitted to the style
    // A default QRect is null, which tells the test to check the name alone.
    const QRect none;
    // The strip starts at 359, where TN1 ends, and 359 + 20 gives the window's height of 379.
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 359, 644, 20);
    QTest::newRow("TN1") << "TN1" << QRect(0, 0, 644, 359);
    QTest::newRow("Panel3") << "Panel3" << none;
    QTest::newRow("RadioGroup1") << "RadioGroup1" << none;
    QTest::newRow("Panel2") << "Panel2" << none;
    QTest::newRow("Panel4") << "Panel4" << none;
    QTest::newRow("Panel5") << "Panel5" << none;
    QTest::newRow("DriveComboBox1") << "DriveComboBox1" << none;
    QTest::newRow("FilterComboBox1") << "FilterComboBox1" << none;
    QTest::newRow("DirectoryListBox1") << "DirectoryListBox1" << none;
    QTest::newRow("GroupBox1") << "GroupBox1" << none;
    QTest::newRow("FileListBox1") << "FileListBox1" << none;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(8, 296, 217, 25);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(600, 296, 23, 22);
    QTest::newRow("Panel6") << "Panel6" << none;
    QTest::newRow("GroupBox3") << "GroupBox3" << none;
    QTest::newRow("EditFExt") << "EditFExt" << none;
    QTest::newRow("EditExt") << "EditExt" << none;
    QTest::newRow("Label1") << "Label1" << none;
    QTest::newRow("Label2") << "Label2" << none;
    QTest::newRow("Panel7") << "Panel7" << none;
    QTest::newRow("Panel8") << "Panel8" << none;
    QTest::newRow("Panel9") << "Panel9" << none;
    QTest::newRow("DriveComboBox2") << "DriveComboBox2" << none;
    QTest::newRow("FilterComboBox2") << "FilterComboBox2" << none;
    QTest::newRow("DirectoryListBox2") << "DirectoryListBox2" << none;
    QTest::newRow("GroupBox2") << "GroupBox2" << none;
    QTest::newRow("FileListBox2") << "FileListBox2" << none;
    // The same place as BitBtn1. Positions are relative to the parent, and the two buttons lie on
    // different pages.
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(8, 296, 217, 25);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(600, 296, 23, 22);
    // A QMenu is a QWidget as well, so the search by widget finds it.
    QTest::newRow("PopupMenu1") << "PopupMenu1" << none;
}

void tst_form1::everyControlIsNamed()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // All matches are collected, so a name used twice fails just as a missing one does.
    const auto found = m_form->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    if (!geometry.isNull())
        QCOMPARE(found.first()->geometry(), geometry);
}

void tst_form1::pages()
{
    // isVisible is false for every control until the window itself is shown.
    ShowActive();
    QCOMPARE(TN1(*m_form)->count(), 2);
    QCOMPARE(TN1(*m_form)->tabText(0), QStringLiteral("Общее"));
    QCOMPARE(TN1(*m_form)->tabText(1), QStringLiteral("Расширения"));
    QCOMPARE(TN1(*m_form)->currentIndex(), 0);
    QVERIFY(BitBtn1(*m_form)->isVisible());
    QVERIFY(!BitBtn2(*m_form)->isVisible());
    // The page is checked through its panel, however deep the list lies in the panels between.
    QVERIFY(Panel3(*m_form)->isAncestorOf(FileListBox1(*m_form)));
    QVERIFY(Panel6(*m_form)->isAncestorOf(FileListBox2(*m_form)));
    QVERIFY(Panel6(*m_form)->isAncestorOf(EditFExt(*m_form)));
}

// The window cannot grow, so every text must fit the place the layout gives it.
void tst_form1::captionsFit()
{
    ShowActive();
    for (int page : {0, 1}) {
        // Turning to each page lets its layout run, so the widths measured further down are final
        // for both pages.
        TN1(*m_form)->setCurrentIndex(page);
        QTabBar* tabs = TN1(*m_form)->tabBar();
        QVERIFY(tabs->tabRect(page).width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(page)));
    }
    for (QLabel* label : m_form->findChildren<QLabel*>()) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // A label must end before the field it belongs to begins. The two positions can be
        // compared because both are measured in the same parent.
        if (QWidget* buddy = label->buddy())
            QVERIFY2(label->geometry().right() < buddy->geometry().left(), qPrintable(label->objectName()));
    }
    for (QAbstractButton* button : m_form->findChildren<QAbstractButton*>()) {
        // Buttons without text have no caption to fit and are passed over.
        if (!button->text().isEmpty())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    }
    for (QGroupBox* group : m_form->findChildren<QGroupBox*>()) {
        const int title = group->fontMetrics().horizontalAdvance(group->title());
        // The title needs more than 16 pixels beside it: one of 100 pixels asks for a group wider
        // than 116.
        QVERIFY2(group->width() > title + 16, qPrintable(group->objectName()));
    }
    for (TFilterComboBox* filter : {FilterComboBox1(*m_form), FilterComboBox2(*m_form)}) {
        // Every entry is measured and not just the current one, since any of them can be chosen. A
        // text of 120 pixels asks for a selector wider than 150.
        for (int i = 0; i < filter->count(); ++i) {
            const int text = filter->fontMetrics().horizontalAdvance(filter->itemText(i));
            QVERIFY2(filter->width() > text + 30, qPrintable(filter->itemText(i)));
        }
    }
}

void tst_form1::fixedWindow()
{
    ShowActive();
    QCOMPARE(m_form->size(), QSize(644, 379));
    // Minimum and maximum both equal the size, which is what keeps the window from being resized.
    QCOMPARE(m_form->minimumSize(), QSize(644, 379));
    QCOMPARE(m_form->maximumSize(), QSize(644, 379));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(m_form->font().pointSize(), 8);
    // The application's name stays out of the caption.
    QCOMPARE(m_form->windowHandle()->title(), QStringLiteral("Манипуляция с именами файлов"));
}

void tst_form1::radioGroupItems()
{
    ShowActive();
    TRadioGroup* group = RadioGroup1(*m_form);
    QCOMPARE(group->Count(), 3);
    const QStringList items = {QStringLiteral("маленькие буквы"), QStringLiteral("ЗАГЛАВНЫЕ буквы"),
                               QStringLiteral("первая буква Заглавная")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qobject_cast<QAbstractButton*>(group->Button(i))->text(), items[i]);
    QCOMPARE(group->ItemIndex(), 0);
    QVERIFY(qobject_cast<QAbstractButton*>(group->Button(0))->isChecked());

    // Two columns, filled column by column.
    const QRect r0 = group->Button(0)->geometry();
    // Three items in two columns make two rows: items 0 and 1 stand in the left column and item 2
    // at the top of the right one.
    const QRect r1 = group->Button(1)->geometry();
    const QRect r2 = group->Button(2)->geometry();
    QCOMPARE(r1.left(), r0.left());
    // QRect::bottom is top + height - 1, so a button placed directly below passes.
    QVERIFY(r1.top() >= r0.bottom());
    QCOMPARE(r2.top(), r0.top());
    // The right column may begin up to 10 pixels before the middle of the group.
    QVERIFY(r2.left() >= group->width() / 2 - 10);

    // A real click, to show that choosing one item also clears the one chosen before.
    QTest::mouseClick(group->Button(2), Qt::LeftButton);
    QCOMPARE(group->ItemIndex(), 2);
    QVERIFY(!qobject_cast<QAbstractButton*>(group->Button(0))->isChecked());
}

void tst_form1::panelsStartOnProgramDir()
{
    QString folder = QString::fromStdString(ProgramDir);
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    // The lists name a folder without the slash at its end, so "/opt/x/" becomes "/opt/x". The
    // root folder "/" is left whole.
    if (folder.size() > 1)
        folder.chop(1);
    // The test binary lies in the program's folder, so its own name is one row the list is certain
    // to need.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    // Both pages go through the same checks, each as a pair of its folder list and its file list.
    for (const auto& [dirs, files] : {std::pair{DirectoryListBox1(*m_form), FileListBox1(*m_form)},
                                      std::pair{DirectoryListBox2(*m_form), FileListBox2(*m_form)}}) {
        QCOMPARE(QString::fromStdString(dirs->Folder()), folder);
        QCOMPARE(QString::fromStdString(files->Directory()), folder);
        QCOMPARE(QString::fromStdString(files->Mask()), QStringLiteral("*.*"));
        QStringList rows;
        for (int i = 0; i < files->Count(); ++i)
            rows << QString::fromStdString(files->Item(i));
        QVERIFY2(rows.contains(self), qPrintable(rows.join(QLatin1Char(','))));
    }
    QVERIFY(!DriveComboBox1(*m_form)->Drive().empty());
    QCOMPARE(DriveComboBox2(*m_form)->Drive(), DriveComboBox1(*m_form)->Drive());
}

// The panels start on the folder the program was started in; when the
// program's own folder cannot be entered, both stay there and the report
// says why.
void tst_form1::programFolderThatCannotBeEntered()
{
    // The form made by init goes first, because this test needs one built after ProgramDir has
    // changed.
    m_form.reset();
    QTemporaryDir start;
    QVERIFY(start.isValid());
    const int fd = ::open((start.path() + QStringLiteral("/here.txt")).toUtf8().constData(),
                          O_CREAT | O_WRONLY | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const std::string savedProgramDir = ProgramDir;
    const QString savedCurrent = QDir::currentPath();
    // ProgramDir and the current folder belong to the whole process, so they are put back even
    // when a check fails. The guard is declared after start and thus runs before start removes its
    // folder, so the process is no longer inside it.
    const auto restore = qScopeGuard([&] {
        ProgramDir = savedProgramDir;
        QDir::setCurrent(savedCurrent);
    });
    QVERIFY(QDir::setCurrent(start.path()));
    // Read back instead of taken from start.path(), since the system may name the same folder
    // differently when links are involved.
    const QString here = QDir::currentPath();
    // This folder is not created, so entering it fails. The slash at the end is kept because
    // ProgramDir has one.
    ProgramDir = here.toStdString() + "/gone/";

    DialogAnswer::Seen seen;
    // Must be waiting before the form is built: the message comes up inside the constructor, which
    // does not return until it is answered.
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    m_form = std::make_unique<TForm1>();
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Text, QStringLiteral("File not found."));

    for (const auto& [dirs, files] : {std::pair{DirectoryListBox1(*m_form), FileListBox1(*m_form)},
                                      std::pair{DirectoryListBox2(*m_form), FileListBox2(*m_form)}}) {
        QCOMPARE(QString::fromStdString(dirs->Folder()), here);
        QCOMPARE(QString::fromStdString(files->Directory()), here);
        // here.txt is the only file in the temporary folder, so a single row shows that the lists
        // were really read from there.
        QCOMPARE(files->Count(), 1);
        QCOMPARE(files->Item(0), std::string("here.txt"));
    }
    QVERIFY(!DriveComboBox1(*m_form)->Drive().empty());
    QCOMPARE(DriveComboBox2(*m_form)->Drive(), DriveComboBox1(*m_form)->Drive());
}

void tst_form1::filterSelectorsOfferTheEntries()
{
    const QStringList shown = {QStringLiteral("Все файлы (*.*)"), QStringLiteral("HTM-файлы"),
                               QStringLiteral("HTML-файлы"), QStringLiteral("Текстовые файлы"),
                               QStringLiteral("GIF-файлы"), QStringLiteral("JPG-файлы")};
    for (TFilterComboBox* filter : {FilterComboBox1(*m_form), FilterComboBox2(*m_form)}) {
        // The counts are compared first, so the loop cannot run past the expected list.
        QCOMPARE(filter->count(), shown.size());
        for (int i = 0; i < filter->count(); ++i)
            QCOMPARE(filter->itemText(i), shown[i]);
        QCOMPARE(filter->currentIndex(), 0);
    }
}

void tst_form1::filterSelector2StartsYellow()
{
    ShowActive();
    // The second page's selector alone has the colour; the lines below check that neither the
    // first selector nor the mask field shares it.
    QCOMPARE(FilterComboBox2(*m_form)->Color(), QColor(255, 255, 0));
    QCOMPARE(FilterComboBox1(*m_form)->Color(), FilterComboBox1(*m_form)->palette().color(QPalette::Button));
    QVERIFY(FilterComboBox1(*m_form)->Color() != QColor(255, 255, 0));
    QCOMPARE(EditFExt(*m_form)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

void tst_form1::keyboardOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // The radio group appears as its first button, since the focus rests on the chosen item and
    // not on the group.
    QTest::newRow("Общее") << 0
        << QStringList{"RadioGroup1_Item0", "DriveComboBox1", "FilterComboBox1", "DirectoryListBox1",
                       "FileListBox1", "BitBtn1"};
    QTest::newRow("Расширения") << 1
        << QStringList{"DriveComboBox2", "FilterComboBox2", "DirectoryListBox2", "FileListBox2",
                       "BitBtn2", "EditExt", "EditFExt"};
}

// The window opens with the focus on the chosen case mode; turning the page
// moves it to the page's first control. Tab walks the shown page and comes
// back to where it began, never stopping on the notebook's tabs.
void tst_form1::keyboardOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    ShowActive();
    // The starting focus is awaited, because activation can arrive after the window is shown.
    QTRY_COMPARE(QApplication::focusWidget(), RadioGroup1(*m_form)->Button(0));
    TN1(*m_form)->setCurrentIndex(page);

    QStringList walked;
    QWidget* first = QApplication::focusWidget();
    QVERIFY(first);
    walked << first->objectName();
    // One Tab more than there are names, so the loop ends even if the focus never comes back. With
    // the six names of the first page, the sixth Tab returns to the start and breaks off; a
    // missing return leaves too many names and fails the comparison.
    for (int i = 0; i < order.size() + 1; ++i) {
        // Each key goes to the widget that has the focus at that moment, as a real key press
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        if (w == first)
            break;
        walked << w->objectName();
    }
    QCOMPARE(walked, order);
    QCOMPARE(QApplication::focusWidget(), first);

    QCOMPARE(SpeedButton1(*m_form)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(SpeedButton2(*m_form)->focusPolicy(), Qt::NoFocus);
}

void tst_form1::rightClickOpensMenuOnRow_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("FileListBox1") << 0;
    QTest::newRow("FileListBox2") << 1;
}

void tst_form1::rightClickOpensMenuOnRow()
{
    QFETCH(int, page);
    ShowActive();
    TN1(*m_form)->setCurrentIndex(page);
    TFileListBox* list = page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form);
    // Two rows are needed: one highlighted beforehand and another to click.
    QVERIFY(list->Count() >= 2);
    // Row 1 is highlighted first, so finding row 0 highlighted later shows that the right click
    // moved it.
    list->SetItemIndex(1);
    QCOMPARE(list->ItemIndex(), 1);

    // Through the window, as the platform delivers it, so that the context menu event follows.
    const QRect row0 = list->visualRect(list->model()->index(0, 0));
    // visualRect is given in the viewport's coordinates and has to be mapped to the window that
    // gets the click.
    const QPoint at = list->viewport()->mapTo(m_form.get(), row0.center());
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, at);

    QTRY_VERIFY(PopupMenu1(*m_form)->isVisible());
    QCOMPARE(list->ItemIndex(), 0);
    QVERIFY(N1(*m_form)->isEnabled());
    // At the click, unless the screen's edge pushes it back to fit.
    const QPoint click = list->viewport()->mapToGlobal(row0.center());
    const QRect screen = m_form->screen()->availableGeometry();
    // QRect::right is left + width - 1, hence the + 1. On a screen from 0 to 1919 a menu 200 wide
    // can start at 1720 at most, so a click at 1800 gives 1720 and one at 500 stays 500.
    const QPoint fitted(std::min(click.x(), screen.right() + 1 - PopupMenu1(*m_form)->width()),
                        std::min(click.y(), screen.bottom() + 1 - PopupMenu1(*m_form)->height()));
    QCOMPARE(PopupMenu1(*m_form)->pos(), fitted);
    PopupMenu1(*m_form)->close();
    QTRY_VERIFY(!PopupMenu1(*m_form)->isVisible());
    // Closing the menu without a choice leaves the clicked row highlighted.
    QCOMPARE(list->ItemIndex(), 0);
}

void tst_form1::closingIsAllowed()
{
    ShowActive();
    // Starts as false, so the check passes only if FormCloseQuery itself sets it to true.
    bool canClose = false;
    m_form->FormCloseQuery(canClose);
    QVERIFY(canClose);
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
}

// Written out in place of QTEST_MAIN because the form is to run under TApplication. ProgramDir is
// set before that, and the application outlives the test object, which is declared after it.
int main(int argc, char** argv)
{
    InitProgramDir();
    TApplication app(argc, argv);
    tst_form1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
