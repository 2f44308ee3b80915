/*
 * Works the mask edit, the filter box, the file list and the extension edit of a shown TForm1 with
 * key and mouse events. Each test gets a new form set to one shared folder of known files, with
 * the focus on the file list. The outcome is read from the list's mask and rows, the texts of the
 * edits and the background colours, where yellow moves between the mask edit and the filter box.
 * Counting the filled signal tells whether a key made the list read the folder again.
 */
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "main_window/TForm1.h"
#include "gui/TApplication.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"
#include "tests/gui/DialogAnswer.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The mask and new-extension inputs of the second page, driven by keyboard and
// mouse on the real window, over a folder of known files.
class tst_extinputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each of
    // its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void startColours();
    void enteringAndLeavingMoveTheYellow();
    void typingSetsTheMaskAtEachKeystroke();
    void outerSpacesDoNotReread_data();
    void outerSpacesDoNotReread();
    void pickingAFilterCopiesItsMask();
    void pickWhileEditFocusedLeavesTheEdit();
    void typedMaskStaysWhenLeaving();
    void editContextMenuIsNoExit();
    void newExtensionNormalisedOnLeaving_data();
    void newExtensionNormalisedOnLeaving();
    void maskForAFolderGoneIsReportedOnce();

private:
    QStringList Rows() const;
    void FocusEditFExt();
    QColor Yellow() const { return QColor(255, 255, 0); }
    QColor Window() const { return QApplication::palette().color(QPalette::Base); }
    QColor EditColour() const { return EditFExt(*m_form)->palette().color(QPalette::Base); }

    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
};

void tst_extinputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The capitals in b.TXT show that masks ignore letter case, and c.htm beside d.html tells
    // *.HTM from *.HTML. The files stay empty, as the tests look at names only.
    for (const char* name : {"a.txt", "b.TXT", "c.htm", "d.html", "e.gif", "f.doc", "noext"}) {
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void tst_extinputs::init()
{
    m_form = std::make_unique<TForm1>();
    DirectoryListBox2(*m_form)->SetFolder(m_dir.path().toStdString());
    TN1(*m_form)->setCurrentIndex(1);
    m_form->show();
    m_form->activateWindow();
    // The window must be active before the focus is moved, as focusWidget() doesn't report a
    // widget in an inactive window.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    FileListBox2(*m_form)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), FileListBox2(*m_form));
}

void tst_extinputs::cleanup()
{
    m_form.reset();
}

QStringList tst_extinputs::Rows() const
{
    QStringList rows;
    for (int i = 0; i < FileListBox2(*m_form)->Count(); ++i)
        rows << QString::fromStdString(FileListBox2(*m_form)->Item(i));
    return rows;
}

void tst_extinputs::FocusEditFExt()
{
    QTest::mouseClick(EditFExt(*m_form), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), EditFExt(*m_form));
}

void tst_extinputs::startColours()
{
    QCOMPARE(FilterComboBox2(*m_form)->Color(), Yellow());
    QCOMPARE(EditColour(), Window());
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.*"));
    QCOMPARE(EditExt(*m_form)->text(), QString());
}

void tst_extinputs::enteringAndLeavingMoveTheYellow()
{
    FocusEditFExt();
    QVERIFY(m_form->EditFExtFocused());
    QCOMPARE(EditColour(), Yellow());
    QCOMPARE(FilterComboBox2(*m_form)->Color(), Window());

    // Tab leaves the edit, and so does a click on another control.
    QTest::keyClick(EditFExt(*m_form), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != EditFExt(*m_form));
    QVERIFY(!m_form->EditFExtFocused());
    QCOMPARE(EditColour(), Window());
    QCOMPARE(FilterComboBox2(*m_form)->Color(), Yellow());

    FocusEditFExt();
    QCOMPARE(EditColour(), Yellow());
    QTest::mouseClick(FilterComboBox2(*m_form), Qt::LeftButton);
    if (FilterComboBox2(*m_form)->view()->isVisible())
        FilterComboBox2(*m_form)->hidePopup();
    QTRY_VERIFY(!m_form->EditFExtFocused());
    QCOMPARE(EditColour(), Window());
    QCOMPARE(FilterComboBox2(*m_form)->Color(), Yellow());
}

void tst_extinputs::typingSetsTheMaskAtEachKeystroke()
{
    FocusEditFExt();
    // Selected text is replaced by the first key, so the steps start afresh instead of adding to
    // "*.*".
    EditFExt(*m_form)->selectAll();
    QSignalSpy fills(FileListBox2(*m_form), &TFileListBox::filled);

    struct Step { char key; const char* mask; bool refill; };
    // The mask is the text without its outer spaces. The first space replaces "*.*", so the mask
    // becomes empty and the list is filled; the second leaves it empty and nothing is read. Typing
    // "*.txt" then gives five more fills, and the two closing spaces none.
    const Step steps[] = {
        {' ', "", true},   {' ', "", false},  {'*', "*", true},    {'.', "*.", true},
        {'t', "*.t", true}, {'x', "*.tx", true}, {'t', "*.txt", true}, {' ', "*.txt", false},
        {' ', "*.txt", false},
    };
    for (const Step& step : steps) {
        const qsizetype before = fills.size();
        QTest::keyClick(EditFExt(*m_form), step.key);
        QCOMPARE(FileListBox2(*m_form)->Mask(), std::string(step.mask));
        QCOMPARE(fills.size() - before, step.refill ? 1 : 0);
    }
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("  *.txt  "));
    QCOMPARE(Rows(), (QStringList{"a.txt", "b.TXT"}));

    QTest::keyClick(EditFExt(*m_form), Qt::Key_Tab);
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.txt"));
    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.txt"));
    // Six is the number of steps with refill set: leaving trims the text but doesn't read the
    // folder again.
    QCOMPARE(fills.size(), 6);
}

void tst_extinputs::outerSpacesDoNotReread_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("front") << int(Qt::Key_Home);
    QTest::newRow("end") << int(Qt::Key_End);
}

void tst_extinputs::outerSpacesDoNotReread()
{
    QFETCH(int, where);
    FocusEditFExt();
    EditFExt(*m_form)->selectAll();
    QTest::keyClicks(EditFExt(*m_form), QStringLiteral("*.gif"));
    QCOMPARE(Rows(), QStringList{"e.gif"});

    QSignalSpy fills(FileListBox2(*m_form), &TFileListBox::filled);
    QTest::keyClick(EditFExt(*m_form), Qt::Key(where));
    QTest::keyClicks(EditFExt(*m_form), QStringLiteral("  "));
    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.gif"));
    QCOMPARE(fills.size(), 0);

    // Nor does taking them away again.
    QTest::keyClick(EditFExt(*m_form), Qt::Key(where));
    // After Home the spaces lie to the right of the cursor and Delete takes them; after End they
    // lie to the left, for Backspace.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(EditFExt(*m_form), where == Qt::Key_Home ? Qt::Key_Delete : Qt::Key_Backspace);
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.gif"));
    QCOMPARE(fills.size(), 0);
}

void tst_extinputs::pickingAFilterCopiesItsMask()
{
    TFilterComboBox* filter = FilterComboBox2(*m_form);
    filter->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), filter);

    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.HTM"));
    // The mask has to match the whole name, so *.HTM leaves d.html out.
    QCOMPARE(Rows(), QStringList{"c.htm"});
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(filter->currentText(), QStringLiteral("HTML-файлы"));
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.HTML"));
    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.HTML"));
    QCOMPARE(Rows(), QStringList{"d.html"});
    // The selector stays yellow: the edit never had the focus.
    QCOMPARE(filter->Color(), Yellow());
    QCOMPARE(EditColour(), Window());
}

void tst_extinputs::pickWhileEditFocusedLeavesTheEdit()
{
    FocusEditFExt();
    EditFExt(*m_form)->selectAll();
    // Working the selector by mouse or keyboard would move the focus, so its handler is called
    // directly below. The closing space would be lost if that handler so much as trimmed the text.
    QTest::keyClicks(EditFExt(*m_form), QStringLiteral("*.gif "));
    // The selector's change while the user types in the edit: the edit keeps its text.
    m_form->FilterComboBox2Change();
    QCOMPARE(EditFExt(*m_form)->text(), QStringLiteral("*.gif "));
}

void tst_extinputs::typedMaskStaysWhenLeaving()
{
    TFilterComboBox* filter = FilterComboBox2(*m_form);
    filter->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), filter);
    // Gives the selector a mask of its own, *.HTM, so that a return to it on leaving would show in
    // the checks below.
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(filter->currentText(), QStringLiteral("HTM-файлы"));

    FocusEditFExt();
    EditFExt(*m_form)->selectAll();
    QTest::keyClicks(EditFExt(*m_form), QStringLiteral("*.doc"));
    // An item view takes mouse events on its viewport, and visualRect is in viewport coordinates.
    // Row 0 exists because f.doc matches the typed mask.
    const QRect row0 = FileListBox2(*m_form)->visualRect(FileListBox2(*m_form)->model()->index(0, 0));
    QTest::mouseClick(FileListBox2(*m_form)->viewport(), Qt::LeftButton, {}, row0.center());
    QTRY_COMPARE(QApplication::focusWidget(), FileListBox2(*m_form));

    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.doc"));
    QCOMPARE(Rows(), QStringList{"f.doc"});
    QCOMPARE(filter->Color(), Yellow());
    QCOMPARE(EditColour(), Window());
    QCOMPARE(filter->currentText(), QStringLiteral("HTM-файлы"));
}

// The edit's own context menu takes the focus only for a moment: the user is
// still working in the edit, and what the menu does to the text sets the mask.
void tst_extinputs::editContextMenuIsNoExit()
{
    FocusEditFExt();
    EditFExt(*m_form)->selectAll();
    QTest::keyClicks(EditFExt(*m_form), QStringLiteral("*.gif"));

    bool sawMenu = false;
    // Queued before the click, so it runs from the event loop even if the click doesn't return
    // until the menu closes. It looks every 10 ms for at most 5 seconds; with no menu, sawMenu
    // stays false and the test fails.
    QTimer::singleShot(0, this, [&] {
        QDeadlineTimer deadline(5000);
        while (!QApplication::activePopupWidget() && !deadline.hasExpired())
            QTest::qWait(10);
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        // Stored instead of checked here, because a failed QVERIFY would return from the lambda
        // and not from the test.
        sawMenu = m_form->EditFExtFocused() && EditColour() == Yellow();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // The click goes to the window and not to the edit, as Qt makes the context menu event from a
    // right click at window level. The point is therefore in the form's coordinates.
    const QPoint at = EditFExt(*m_form)->mapTo(m_form.get(), EditFExt(*m_form)->rect().center());
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(sawMenu);

    QVERIFY(m_form->EditFExtFocused());
    QCOMPARE(EditColour(), Yellow());
    QCOMPARE(FilterComboBox2(*m_form)->Color(), Window());
    // Takes the f off "*.gif", which proves that the edit still sets the mask after the menu has
    // closed.
    QTest::keyClick(EditFExt(*m_form), Qt::Key_Backspace);
    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.gi"));
}

void tst_extinputs::newExtensionNormalisedOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("no dot") << "txt" << ".txt";
    QTest::newRow("spaces around") << "  .htm " << ".htm";
    QTest::newRow("two parts") << "tar.gz" << ".tar.gz";
    // Nothing is left after trimming, so no lone dot is added.
    QTest::newRow("spaces only") << "   " << "";
    QTest::newRow("already normal") << ".txt" << ".txt";
    QTest::newRow("inner space kept") << "a b" << ".a b";
    QTest::newRow("cyrillic") << " тхт" << ".тхт";
}

void tst_extinputs::newExtensionNormalisedOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QTest::mouseClick(EditExt(*m_form), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), EditExt(*m_form));
    // keyClicks takes Latin-1 only.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, EditExt(*m_form), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(EditExt(*m_form)->text(), typed);   // not before leaving

    QTest::keyClick(EditExt(*m_form), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), EditFExt(*m_form));
    QCOMPARE(EditExt(*m_form)->text(), left);
}

// Typing a mask for a folder that went away: the edit's handler shows the
// general error report once, and the list keeps its rows.
void tst_extinputs::maskForAFolderGoneIsReportedOnce()
{
    QTemporaryDir gone;
    QVERIFY(gone.isValid());
    QFile file(gone.filePath(QStringLiteral("x.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Windows refuses to delete an open file, which would make remove() fail below.
    file.close();
    DirectoryListBox2(*m_form)->SetFolder(gone.path().toStdString());
    QCOMPARE(Rows(), QStringList{"x.txt"});
    FocusEditFExt();
    QVERIFY(gone.remove());

    DialogAnswer::Seen report;
    // Must be waiting before the key is pressed, as a modal report can hold keyClick until it is
    // answered.
    DialogAnswer::Next([&](QDialog* dialog) {
        report = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    const DialogAnswer::ShownCount reports;
    QTest::keyClick(EditFExt(*m_form), Qt::Key_Backspace);
    QTRY_VERIFY(report.Shown);
    QCOMPARE(report.Text, QStringLiteral("File not found."));
    QCOMPARE(reports.shown, 1);
    QCOMPARE(Rows(), QStringList{"x.txt"});
    // The mask whose read failed isn't kept: the list stays with "*.*" and the row that goes with
    // it.
    QCOMPARE(FileListBox2(*m_form)->Mask(), std::string("*.*"));
}

// Written out instead of QTEST_MAIN because the forms run under a TApplication here. The test
// object is destroyed before the application. The result counts failed tests, so 0 means success.
int main(int argc, char** argv)
{
    InitProgramDir();
    TApplication app(argc, argv);
    tst_extinputs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_extinputs.moc"
