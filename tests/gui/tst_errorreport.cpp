/*
 * Checks that an error thrown in a Qt event handler ends that handler, is shown in a modal report
 * and leaves the event loop running. The handler tests take the whole path: an answer is queued
 * with DialogAnswer::Next, an event makes a handler throw, and the report is copied into a Seen
 * and closed by a key. The answer has to be queued first, because the report blocks until
 * something closes it. The table tests call the text functions and error classes directly, with no
 * window. main() builds a TApplication by hand, since a plain application object would not turn a
 * thrown error into a report.
 */
#include <QtTest>

#include <QPushButton>
#include <QStyle>

#include <cerrno>
#include <climits>

#include "gui/Dialogs.h"
#include "gui/TApplication.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"
#include "tests/gui/DialogAnswer.h"

using DialogAnswer::Seen;

class tst_errorreport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applicationNameIsTheTitle();
    void errorInClickHandlerIsReportedAndProgramGoesOn();
    void errorInTimerHandlerGetsFullStop();
    void errorInsideOpenDialogEndsOnlyItsHandler();
    void errorReportText_data();
    void errorReportText();
    void inOutErrors_data();
    void inOutErrors();
    void listErrorText_data();
    void listErrorText();
};

// main() sets neither value itself, so this shows what TApplication leaves behind: the name Qt
// takes from the executable, which the reports below use as their caption, and the program's own
// desktop file name.
void tst_errorreport::applicationNameIsTheTitle()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_errorreport"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.korvalo"));
}

void tst_errorreport::errorInClickHandlerIsReportedAndProgramGoesOn()
{
    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    auto* button = new QPushButton(QStringLiteral("Преобразовать"), &window);
    button->setObjectName(QStringLiteral("BitBtn1"));
    int entered = 0, finished = 0;
    QObject::connect(button, &QPushButton::clicked, &window, [&] {
        ++entered;
        throw EListError(-1);
        ++finished;   // never reached: the error ends the handler
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    Seen seen;
    // Queued before the click: the report is expected to open and close inside mouseClick(), which
    // is why seen.Shown is checked right after it with no wait.
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Enter);
    });
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(seen.Shown);
    QCOMPARE(seen.Text, QStringLiteral("List index out of bounds (-1)"));
    QCOMPARE(seen.Caption, QStringLiteral("tst_errorreport"));
    QCOMPARE(seen.Buttons, QStringList { "OK" });
    // The icon is compared as pixels, so the expected one is drawn at the style's own message box
    // size.
    QStyle* style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    QCOMPARE(seen.Icon, style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size).toImage());
    QCOMPARE(entered, 1);
    QCOMPARE(finished, 0);

    // The program goes on: later events are handled, the same handler raises again.
    bool later = false;
    QTimer::singleShot(0, &window, [&] { later = true; });
    QTRY_VERIFY(later);
    QVERIFY(!button->isDown());
    Seen again;
    DialogAnswer::Next([&](QDialog* dialog) {
        again = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(entered, 2);
    QCOMPARE(again.Text, seen.Text);
}

void tst_errorreport::errorInTimerHandlerGetsFullStop()
{
    QObject context;
    bool raised = false;
    Seen seen;
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Enter);
    });
    QTimer::singleShot(0, &context, [&] {
        raised = true;
        throw EInOutError(ENOENT);
    });
    // raised is set just before the throw, so it turns true earlier than the report is seen; the
    // two waits keep a timer that did not fire apart from a report that did not show.
    QTRY_VERIFY(raised);
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, QStringLiteral("File not found."));
    QCOMPARE(seen.Caption, QStringLiteral("tst_errorreport"));
}

void tst_errorreport::errorInsideOpenDialogEndsOnlyItsHandler()
{
    // An error raised while a message window is open is reported above it;
    // the window stays open and still answers.
    int result = -1;
    Seen report;
    // Three levels nest here: MessageDlg() blocks below, this answer runs in its event loop, and
    // the wait for the report spins a further loop in which the timer throws. The inner answer is
    // queued before the timer, so the report finds it ready.
    DialogAnswer::Next([&](QDialog* question) {
        DialogAnswer::Next([&](QDialog* dialog) {
            report = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Enter);
        });
        QTimer::singleShot(0, question, [] { throw EInOutError(EACCES); });
        QTRY_VERIFY(report.Shown);
        // Tab takes the focus to the other button, so mrCancel below shows that both keys reached
        // the question after the report had been answered.
        DialogAnswer::Key(question, Qt::Key_Tab);
        DialogAnswer::Key(question, Qt::Key_Enter);
    });
    result = MessageDlg(QStringLiteral("Вопрос"), mtConfirmation, mbOK | mbCancel);
    QCOMPARE(report.Text, QStringLiteral("File access denied."));
    QCOMPARE(result, int(mrCancel));
}

// The rows fix one rule: a full stop is added when the last character sorts after "." (0x2E). So
// "/" (0x2F) gets one and "-" (0x2D) does not.
void tst_errorreport::errorReportText_data()
{
    // Bytes and not QString: converting the rows that are not valid UTF-8 would replace their
    // bytes before the comparison.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("report");

    QTest::newRow("letter") << QByteArray("File not found") << QByteArray("File not found.");
    QTest::newRow("closing bracket") << QByteArray("List index out of bounds (-1)")
                                     << QByteArray("List index out of bounds (-1)");
    QTest::newRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
    QTest::newRow("digit") << QByteArray("I/O error 5") << QByteArray("I/O error 5.");
    QTest::newRow("slash sorts after") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("hyphen sorts before") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("space") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("Cyrillic") << QByteArray("Ошибка") << QByteArray("Ошибка.");
    QTest::newRow("three-byte character") << QByteArray("a€") << QByteArray("a€.");
    QTest::newRow("not UTF-8") << QByteArray("\xCE\xF8\xE8\xE1\xEA\xE0")
                               << QByteArray("\xCE\xF8\xE8\xE1\xEA\xE0.");
    // An overlong form of "." is no full stop.
    QTest::newRow("overlong full stop") << QByteArray("a\xE0\x80\xAE") << QByteArray("a\xE0\x80\xAE.");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_errorreport::errorReportText()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, report);
    QCOMPARE(QByteArray::fromStdString(ErrorReportText(message.toStdString())), report);
}

void tst_errorreport::inOutErrors_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    QTest::newRow("ENOENT") << ENOENT << "File not found" << 2;
    QTest::newRow("EINVAL") << EINVAL << "Invalid filename" << 3;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "Invalid filename" << 3;
    QTest::newRow("EMFILE") << EMFILE << "Too many open files" << 4;
    QTest::newRow("ENFILE") << ENFILE << "Too many open files" << 4;
    QTest::newRow("EACCES") << EACCES << "File access denied" << 5;
    QTest::newRow("EPERM") << EPERM << "File access denied" << 5;
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("I/O error %1").arg(ENOTDIR) << ENOTDIR;
    QTest::newRow("EIO") << EIO << QStringLiteral("I/O error %1").arg(EIO) << EIO;
    // errno 3 equals the code used for "Invalid filename", so this row fails if the text is looked
    // up by the translated code and not by errno. An errno without a code of its own passes
    // through: 3 gives "I/O error 3" and code 3.
    QTest::newRow("ESRCH, errno 3") << ESRCH << QStringLiteral("I/O error %1").arg(ESRCH) << ESRCH;
}

void tst_errorreport::inOutErrors()
{
    QFETCH(int, errnoValue);
    QFETCH(QString, text);
    QFETCH(int, code);

    QCOMPARE(QString::fromStdString(InOutErrorText(errnoValue)), text);
    const EInOutError error(errnoValue);
    QCOMPARE(QString::fromUtf8(error.what()), text);
    QCOMPARE(error.ErrorCode, code);
}

void tst_errorreport::listErrorText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("-1") << -1 << "List index out of bounds (-1)";
    QTest::newRow("7") << 7 << "List index out of bounds (7)";
    // The lowest int has no positive counterpart, so a text built by negating the index first
    // would go wrong here.
    QTest::newRow("INT_MIN") << INT_MIN << "List index out of bounds (-2147483648)";
}

void tst_errorreport::listErrorText()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(QString::fromUtf8(EListError(index).what()), text);
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    tst_errorreport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"
