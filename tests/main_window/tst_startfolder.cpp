#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "gui/TApplication.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"
#include "tests/gui/DialogAnswer.h"

#include <QProcess>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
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
    void commandLine_data();
    void commandLine();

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
    // A link to a folder two levels down: its ".." is that folder's parent.
    QCOMPARE(::mkdir((args + "/deep").constData(), 0755), 0);
    QCOMPARE(::mkdir((args + "/deep/inner").constData(), 0755), 0);
    QCOMPARE(::symlink("deep/inner", (args + "/link").constData()), 0);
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
    // ".." is the parent of the folder the system reached, not a part cut
    // from the text; a path written through a link stays as written.
    QTest::newRow("link") << QByteArray("/link") << QByteArray("/link") << QString();
    QTest::newRow("link, then ..") << QByteArray("/link/..") << QByteArray("/deep") << QString();
    QTest::newRow("link, then .., relative") << QByteArray("link/../inner") << QByteArray("/deep/inner") << QString();
    QTest::newRow("folder inside a link, then ..") << QByteArray("/link/../inner/..") << QByteArray("/deep")
                                                   << QString();
    QTest::newRow("a file, then ..") << QByteArray("/файл.txt/../plain") << QByteArray()
                                     << QStringLiteral("Папка «%1/файл.txt/../plain» не найдена. Открыта папка «%2».");
    QTest::newRow("missing, then ..") << QByteArray("/нет такой/./../plain") << QByteArray()
                                      << QStringLiteral("Папка «%1/нет такой/../plain» не найдена. Открыта папка «%2».");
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

    // Answered where no message is due too, so that a wrong one fails the row
    // instead of hanging it; an answer still waiting when the row ends would
    // take the next row's message, so it stops then. Shared, since it may come
    // after this row's frame is gone.
    const auto seen = std::make_shared<DialogAnswer::Seen>();
    const QPointer<QTimer> waiting = DialogAnswer::Next([seen](QDialog* dialog) {
        *seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    const auto stopWaiting = qScopeGuard([waiting] { DialogAnswer::Cancel(waiting); });
    auto form = std::make_unique<TForm1>(std::string(argument.constData(), size_t(argument.size())));
    // The message comes once the window's events run, over the folder opened instead.
    if (message.isEmpty()) {
        QCoreApplication::processEvents();
        QVERIFY2(!seen->Shown, qPrintable(seen->Text));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(seen->Shown, 10000);
        QCOMPARE(seen->Text, message.arg(m_args.path(), m_home.path()));
        QCOMPARE(seen->Buttons, QStringList{QStringLiteral("OK")});
    }

    const QByteArray expected = opens.isEmpty() ? m_home.path().toUtf8() : opens;
    for (const auto& [dirs, files] : {std::pair{DirectoryListBox1(*form), FileListBox1(*form)},
                                      std::pair{DirectoryListBox2(*form), FileListBox2(*form)}}) {
        QCOMPARE(QByteArray::fromStdString(dirs->Folder()), expected);
        QCOMPARE(QByteArray::fromStdString(files->Directory()), expected);
    }
    QCOMPARE(DriveComboBox2(*form)->Drive(), DriveComboBox1(*form)->Drive());
}

// The program's start with a given command line, in a process of its own
// (started by the test itself, see main()): none of the arguments is taken as
// one of Qt's options, the folder is the first argument after an optional "--".
void tst_startfolder::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");  // empty: none
    QTest::addColumn<QString>("ignored"); // the line on stderr; empty: none may come

    QTest::newRow("none") << QStringList() << QString() << QString();
    QTest::newRow("folder") << QStringList{"plain"} << "plain" << QString();
    QTest::newRow("folder and more") << QStringList{"plain", "Второй", "third"} << "plain" << " Второй third";
    QTest::newRow("-reverse") << QStringList{"-reverse"} << "-reverse" << QString();
    QTest::newRow("-style") << QStringList{"-style", "fusion"} << "-style" << " fusion";
    QTest::newRow("-style=") << QStringList{"-style=fusion"} << "-style=fusion" << QString();
    QTest::newRow("-platform") << QStringList{"-platform", "minimal"} << "-platform" << " minimal";
    QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "10x10+0+0"} << "-qwindowgeometry"
                                      << " 10x10+0+0";
    QTest::newRow("-- alone") << QStringList{"--"} << QString() << QString();
    QTest::newRow("--, then a folder") << QStringList{"--", "-x"} << "-x" << QString();
    QTest::newRow("--, then --") << QStringList{"--", "--"} << "--" << QString();
    QTest::newRow("--, then an option of Qt's") << QStringList{"--", "-reverse", "-style"} << "-reverse"
                                                << " -style";
    QTest::newRow("folder, then --") << QStringList{"plain", "--", "x"} << "plain" << " x";
}

void tst_startfolder::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, ignored);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TST_STARTFOLDER_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(err));

    // The platform comes from QT_QPA_PLATFORM, the style and direction are the usual ones.
    const QStringList expected{
        folder.isEmpty() ? QStringLiteral("no folder") : QStringLiteral("folder ") + folder,
        QStringLiteral("platform ") + QGuiApplication::platformName(),
        QStringLiteral("style ") + QApplication::style()->name(),
        QStringLiteral("left to right"),
    };
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    const QString line = QStringLiteral("korvalo: only the first argument names the folder to open; ignored:");
    if (ignored.isEmpty())
        QVERIFY2(!err.contains(line), qPrintable(err));
    else
        QVERIFY2(err.contains(line + ignored + QLatin1Char('\n')), qPrintable(err));
}

int main(int argc, char** argv)
{
    // The child of commandLine(): it starts as the program does and tells what it took.
    if (qEnvironmentVariableIsSet("TST_STARTFOLDER_CHILD")) {
        TApplication app(argc, argv);
        const std::optional<std::string> folder = FolderArgument(argc, argv);
        std::printf("%s\nplatform %s\nstyle %s\n%s\n", folder ? ("folder " + *folder).c_str() : "no folder",
                    qPrintable(QGuiApplication::platformName()), qPrintable(QApplication::style()->name()),
                    QGuiApplication::isRightToLeft() ? "right to left" : "left to right");
        return 0;
    }
    TApplication app(argc, argv);
    tst_startfolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startfolder.moc"
