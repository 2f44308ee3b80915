/*
 * Checks the program's path, folder and title rules against fixed Windows paths, then tests the
 * folder argument across a process boundary. This executable plays both parts there:
 * folderArgument() starts it again with an environment variable set, and main() sees the variable,
 * prints what FolderArgument() gave and leaves without running a test. The parent compares that
 * line from stdout and looks on stderr for the notice about ignored arguments, so the texts
 * printed in main() and expected in folderArgument() must change together.
 */
#include <QProcess>
#include <QtTest>

#include "platform/ProgramInfo.h"

#include <cstdio>

// The program's own path, the start-up folder rule and the folder argument on Windows.
class tst_programinfo_win32 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // From GetModuleFileNameW, in the program's "/" form.
    void programPath()
    {
        const QString path = QString::fromStdString(ProgramFilePath());
        QVERIFY2(path.endsWith(QStringLiteral("/tst_programinfo_win32.exe"), Qt::CaseInsensitive), qPrintable(path));
        // The size is tested first so that path[1] and path[2] exist. Only a path with a drive
        // letter passes, so the test cannot run from a share such as //server/share.
        QVERIFY2(path.size() > 3 && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('/'), qPrintable(path));
        QVERIFY(!path.contains(QLatin1Char('\\')));
        // ProgramDir is read only after this call. It keeps its final slash: for C:/t/a.exe the
        // last slash is at index 4, and left(5) gives C:/t/.
        InitProgramDir();
        QCOMPARE(QString::fromStdString(ProgramDir), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    }

    // The rows expect a match that ignores case, includes the drive and ends at a whole folder
    // name. They take C: as the drive Windows is on.
    void systemFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("system");
        QTest::newRow("Program Files") << QStringLiteral("C:/Program Files/Korvalo/") << true;
        QTest::newRow("other case") << QStringLiteral("c:/PROGRAM FILES/korvalo/") << true;
        QTest::newRow("Program Files (x86)") << QStringLiteral("C:/Program Files (x86)/Korvalo/") << true;
        QTest::newRow("Windows") << QStringLiteral("C:/windows/system32/") << true;
        QTest::newRow("Program Files itself") << QStringLiteral("C:/Program Files") << true;
        // A plain prefix test would accept this one, since its first 16 characters are exactly
        // C:/Program Files.
        QTest::newRow("name that only begins alike") << QStringLiteral("C:/Program Files2/Korvalo/") << false;
        QTest::newRow("user's tools") << QStringLiteral("C:/tools/") << false;
        QTest::newRow("other drive") << QStringLiteral("D:/Program Files/Korvalo/") << false;
        QTest::newRow("share") << QStringLiteral("//server/share/Program Files/") << false;
    }
    void systemFolders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, system);
        QCOMPARE(IsSystemFolder(folder.toStdString()), system);
    }

    // Installed, the program starts on Documents; a copy elsewhere on its folder.
    void startFolder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("documents");
        QTest::newRow("installed") << QStringLiteral("C:/Program Files/Korvalo/") << true;
        QTest::newRow("user's copy") << QStringLiteral("C:/tools/") << false;
        QTest::newRow("copy on another drive") << QStringLiteral("D:/") << false;
        // The .invalid domain is reserved and never resolves, so this folder cannot be reached and
        // Documents is expected, although the path lies in no system folder.
        QTest::newRow("share out of reach") << QStringLiteral("//no-such-server.invalid/share/tools/") << true;
    }
    void startFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, documents);
        const std::string home = HomeFolder();
        QVERIFY2(QString::fromStdString(home).endsWith(QStringLiteral("/Documents/")), home.c_str());
        QVERIFY(QFileInfo(QString::fromStdString(home)).isDir());
        QCOMPARE(StartFolder(programDir.toStdString()), documents ? home : programDir.toStdString());
    }

    // The title is the file name up to its first dot, with the first letter as written and later
    // capitals lowered: RENAMER.EXE gives Renamer, while my.tool.exe gives my, not My.
    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("capitals") << QStringLiteral("C:/TOOLS/RENAMER.EXE") << QStringLiteral("Renamer");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Tools\\KORVALO.EXE") << QStringLiteral("Korvalo");
        // With no slash in the path, the colon alone ends the part that is cut off in front of the
        // name.
        QTest::newRow("drive only") << QStringLiteral("D:ПРОГА.exe") << QStringLiteral("Прога");
        QTest::newRow("first dot cuts") << QStringLiteral("C:/x/my.tool.exe") << QStringLiteral("my");
    }
    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(ApplicationTitleFor(path.toStdString())), title);
    }

    // The folder argument from the wide command line as Windows splits it, in
    // a process of its own (this test started again, see main()): a first
    // "--" is skipped, no argument is taken as one of Qt's options.
    void folderArgument_data()
    {
        QTest::addColumn<QString>("commandLine"); // after the program's name, as written
        QTest::addColumn<QString>("folder");      // empty: none
        // The leading space belongs to the expected text, because the notice and this value are
        // searched for as one string: "ignored:" and " fusion" make "ignored: fusion".
        QTest::addColumn<QString>("ignored");     // the line on stderr; empty: none may come
        QTest::newRow("none") << QString() << QString() << QString();
        QTest::newRow("folder with Russian letters") << "M:\\Папка" << "M:/Папка" << QString();
        QTest::newRow("quoted, with a space, and more") << "\"M:\\Мои файлы\" второй third" << "M:/Мои файлы"
                                                        << " второй third";
        // Split as M:" under the rules for backslashes before a quote; the quote goes.
        QTest::newRow("quoted root") << "\"M:\\\"" << "M:" << QString();
        QTest::newRow("-reverse") << "-reverse" << "-reverse" << QString();
        QTest::newRow("-style") << "-style fusion" << "-style" << " fusion";
        QTest::newRow("-- alone") << "--" << QString() << QString();
        QTest::newRow("--, then a folder") << "-- -x" << "-x" << QString();
        QTest::newRow("--, then --") << "-- --" << "--" << QString();
    }
    void folderArgument()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, folder);
        QFETCH(QString, ignored);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the parent's environment, so that the child still finds its DLLs
        // through PATH. main() asks only whether the variable is set, not for its value.
        env.insert(QStringLiteral("TST_PROGRAMINFO_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Passed on verbatim. Arguments given as a list would be quoted by QProcess, and the
        // splitting of quotes and backslashes under test would no longer start from the text in
        // the row.
        child.setNativeArguments(commandLine);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
        QCOMPARE(child.exitCode(), 0);
        // Trimming takes off the line end, which Windows writes as CR LF for a stdout in text
        // mode.
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        // An empty folder in the row means that no value came back. A child that got an empty
        // string instead would print "folder", which fails against "no folder".
        QCOMPARE(out, folder.isEmpty() ? QStringLiteral("no folder") : QStringLiteral("folder ") + folder);
        const QString err = QString::fromUtf8(child.readAllStandardError());
        const QString line = QStringLiteral("korvalo: only the first argument names the folder to open; ignored:");
        // Only the program's own notice is refused here; other text on stderr does not fail the
        // row.
        if (ignored.isEmpty())
            QVERIFY2(!err.contains(line), qPrintable(err));
        else
            QVERIFY2(err.contains(line + ignored), qPrintable(err));
    }
};

int main(int argc, char** argv)
{
    // The child of folderArgument(): it tells what it took from its command line.
    if (qEnvironmentVariableIsSet("TST_PROGRAMINFO_CHILD")) {
        // Asked before a QCoreApplication exists, since Qt's application classes may remove
        // options they know from argc and argv.
        const std::optional<std::string> folder = FolderArgument(argc, argv);
        const std::string out = folder ? "folder " + *folder + "\n" : std::string("no folder\n");
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_programinfo_win32 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programinfo_win32.moc"
