#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "platform/dialogs/TApplication.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"
#include "tests/platform/DialogAnswer.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

// Where both pages of the main window start: an installed program must not
// offer the system's programs for renaming, a user's own copy shows its folder.
class tst_startfolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void bothPagesStart_data();
    void bothPagesStart();
    void folderArgument_data();
    void folderArgument();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_copy;
    QTemporaryDir m_args;
};

static bool Touch(const QString& path)
{
    const int fd = ::open(path.toUtf8().constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void tst_startfolder::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_copy.isValid());
    QVERIFY(Touch(m_home.filePath(QStringLiteral("в-домашнем.txt"))));
    QVERIFY(Touch(m_copy.filePath(QStringLiteral("Korvalo"))));
    // Folders to name on the command line: Latin, Russian, and a name in
    // Windows-1251 ("Папка"), which is no UTF-8; and a plain file.
    QVERIFY(m_args.isValid());
    const QByteArray args = m_args.path().toUtf8();
    for (const QByteArray& name : {QByteArray("plain"), QByteArray("Отчёты 2024"), QByteArray("\xCF\xE0\xEF\xEA\xE0")})
        QCOMPARE(::mkdir((args + '/' + name).constData(), 0755), 0);
    QVERIFY(Touch(m_args.filePath(QStringLiteral("файл.txt"))));
}

// QTemporaryDir removes names by their UTF-8 text; the one that is not UTF-8 goes by its bytes.
void tst_startfolder::cleanupTestCase()
{
    ::rmdir((m_args.path().toUtf8() + "/\xCF\xE0\xEF\xEA\xE0").constData());
}

void tst_startfolder::bothPagesStart_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("home");

    QTest::newRow("installed in /usr/bin") << QStringLiteral("/usr/bin/") << true;
    QTest::newRow("installed in /usr/local/bin") << QStringLiteral("/usr/local/bin/") << true;
    QTest::newRow("installed in /opt") << QStringLiteral("/opt/korvalo/bin/") << true;
    QTest::newRow("user's copy") << m_copy.path() + QLatin1Char('/') << false;
}

void tst_startfolder::bothPagesStart()
{
    QFETCH(QString, programDir);
    QFETCH(bool, home);

    const std::string savedProgramDir = ProgramDir;
    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        ProgramDir = savedProgramDir;
        qputenv("HOME", savedHome);
    });
    ProgramDir = programDir.toStdString();
    qputenv("HOME", m_home.path().toUtf8());

    // A folder that cannot be entered would show an error report; none may come.
    const auto report = std::make_shared<DialogAnswer::Seen>();
    const QPointer<QTimer> waiting = DialogAnswer::Next(
        [report](QDialog* dialog) {
            *report = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Return);
        },
        2000);
    const auto stopWaiting = qScopeGuard([waiting] { DialogAnswer::Cancel(waiting); });
    auto form = std::make_unique<TForm1>();
    QVERIFY2(!report->Shown, qPrintable(report->Text));

    const QString expected = home ? m_home.path() : m_copy.path();
    const QString marker = home ? QStringLiteral("в-домашнем.txt") : QStringLiteral("Korvalo");
    QCOMPARE(TN1(*form)->currentIndex(), 0);
    for (const auto& [dirs, files] : {std::pair{DirectoryListBox1(*form), FileListBox1(*form)},
                                      std::pair{DirectoryListBox2(*form), FileListBox2(*form)}}) {
        QCOMPARE(QString::fromStdString(dirs->Folder()), expected);
        QCOMPARE(QString::fromStdString(files->Directory()), expected);
        QStringList rows;
        for (int i = 0; i < files->Count(); ++i)
            rows << files->DisplayItem(i);
        QCOMPARE(rows, QStringList{marker});
    }
    QCOMPARE(DriveComboBox2(*form)->Drive(), DriveComboBox1(*form)->Drive());
}

// The folder named on the command line opens on both pages; a path that is no
// readable folder is told in one message, and the usual start folder opens.
void tst_startfolder::folderArgument_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("opens");     // empty: the usual start folder
    QTest::addColumn<QString>("message");      // empty: none may come; %1 the argument's folder, %2 home

    QTest::newRow("folder") << QByteArray("/plain") << QByteArray("/plain") << QString();
    QTest::newRow("folder with a trailing slash") << QByteArray("/plain/") << QByteArray("/plain") << QString();
    QTest::newRow("Russian letters") << QByteArray("/Отчёты 2024") << QByteArray("/Отчёты 2024") << QString();
    QTest::newRow("name not UTF-8") << QByteArray("/\xCF\xE0\xEF\xEA\xE0") << QByteArray("/\xCF\xE0\xEF\xEA\xE0")
                                    << QString();
    QTest::newRow("relative to the current folder") << QByteArray("Отчёты 2024/../plain") << QByteArray("/plain")
                                                    << QString();
    QTest::newRow("a file") << QByteArray("/файл.txt") << QByteArray()
                            << QStringLiteral("«%1/файл.txt» — не папка. Открыта папка «%2».");
    QTest::newRow("missing") << QByteArray("/нет такой") << QByteArray()
                             << QStringLiteral("Папка «%1/нет такой» не найдена. Открыта папка «%2».");
    QTest::newRow("missing, under a file") << QByteArray("/файл.txt/plain") << QByteArray()
                                           << QStringLiteral("Папка «%1/файл.txt/plain» не найдена. Открыта папка «%2».");
    QTest::newRow("not readable") << QByteArray("/closed") << QByteArray()
                                  << QStringLiteral("Папку «%1/closed» не удаётся прочитать: нет доступа. Открыта папка «%2».");
}

void tst_startfolder::folderArgument()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, opens);
    QFETCH(QString, message);

    const QByteArray args = m_args.path().toUtf8();
    if (argument.startsWith('/'))
        argument.prepend(args);
    if (!opens.isEmpty())
        opens.prepend(args);
    const bool closed = argument.endsWith("/closed");
    if (closed) {
        if (::geteuid() == 0)
            QSKIP("Permissions do not hold for root");
        QCOMPARE(::mkdir(argument.constData(), 0), 0);
    }

    const std::string savedProgramDir = ProgramDir;
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedCurrent = QDir::currentPath();
    const auto restore = qScopeGuard([&] {
        ProgramDir = savedProgramDir;
        qputenv("HOME", savedHome);
        QDir::setCurrent(savedCurrent);
        if (closed)
            ::rmdir(argument.constData());
    });
    ProgramDir = "/usr/bin/";
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(QDir::setCurrent(m_args.path()));

    // Answered only where a message is due: an answer still waiting when the
    // row ends would take the next row's message. Shared, since it may come
    // after this row's frame is gone.
    const auto seen = std::make_shared<DialogAnswer::Seen>();
    if (!message.isEmpty())
        DialogAnswer::Next([seen](QDialog* dialog) {
            *seen = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Return);
        });
    auto form = std::make_unique<TForm1>(std::string(argument.constData(), size_t(argument.size())));
    // The message comes once the window's events run, over the folder opened instead.
    if (message.isEmpty()) {
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(seen->Shown, 10000);
        QCOMPARE(seen->Text, message.arg(m_args.path(), m_home.path()));
        QCOMPARE(seen->Buttons, QStringList{QStringLiteral("OK")});
    }

    const std::string expected = opens.isEmpty() ? m_home.path().toStdString() : opens.toStdString();
    for (const auto& [dirs, files] : {std::pair{DirectoryListBox1(*form), FileListBox1(*form)},
                                      std::pair{DirectoryListBox2(*form), FileListBox2(*form)}}) {
        QCOMPARE(dirs->Folder(), expected);
        QCOMPARE(files->Directory(), expected);
    }
    QCOMPARE(DriveComboBox2(*form)->Drive(), DriveComboBox1(*form)->Drive());
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    tst_startfolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startfolder.moc"
