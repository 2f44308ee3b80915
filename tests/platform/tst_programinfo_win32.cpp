/*
 * Checks on Windows how a program finds its own path, title and start folder, and which folders
 * count as system folders. Each data slot fills the rows that the slot of the same name then reads
 * one by one. Paths are QString in the rows and UTF-8 strings at the calls, so every test converts
 * at that border.
 */
#include <QtTest>

#include "platform/ProgramInfo.h"

// The program's own path and the start-up folder rule on Windows.
class tst_programinfo_win32 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // From GetModuleFileNameW, in the program's "/" form.
    void programPath()
    {
        const QString path = QString::fromStdString(ProgramFilePath());
        QVERIFY2(path.endsWith(QStringLiteral("/tst_programinfo_win32.exe"), Qt::CaseInsensitive), qPrintable(path));
        // A drive path such as C:/x is expected. The size is tested first, so the characters at 1
        // and 2 exist when they are read.
        QVERIFY2(path.size() > 3 && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('/'), qPrintable(path));
        QVERIFY(!path.contains(QLatin1Char('\\')));
        InitProgramDir();
        // Adding 1 keeps the slash: in C:/a/b.exe the last one is at 4, and the first five
        // characters are C:/a/.
        QCOMPARE(QString::fromStdString(ProgramDir), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    }

    void systemFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("system");
        QTest::newRow("Program Files") << QStringLiteral("C:/Program Files/Korvalo/") << true;
        // Case is ignored in the drive letter as well as in the folder names.
        QTest::newRow("other case") << QStringLiteral("c:/PROGRAM FILES/korvalo/") << true;
        QTest::newRow("Program Files (x86)") << QStringLiteral("C:/Program Files (x86)/Korvalo/") << true;
        QTest::newRow("Windows") << QStringLiteral("C:/windows/system32/") << true;
        QTest::newRow("Program Files itself") << QStringLiteral("C:/Program Files") << true;
        // Beginning alike is not enough: a "2" follows where a slash or the end is needed.
        QTest::newRow("name that only begins alike") << QStringLiteral("C:/Program Files2/Korvalo/") << false;
        QTest::newRow("user's tools") << QStringLiteral("C:/tools/") << false;
        // The drive is part of the match, so the same folder name on D: does not count.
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
        // Not a system folder, yet Documents is expected, because the program's own folder cannot
        // be reached. Names under .invalid are reserved and never resolve.
        QTest::newRow("share out of reach") << QStringLiteral("//no-such-server.invalid/share/tools/") << true;
    }
    void startFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, documents);
        // Serves as the expected value below, so it is first checked to be an existing folder that
        // ends in Documents and a slash.
        const std::string home = HomeFolder();
        QVERIFY2(QString::fromStdString(home).endsWith(QStringLiteral("/Documents/")), home.c_str());
        QVERIFY(QFileInfo(QString::fromStdString(home)).isDir());
        QCOMPARE(StartFolder(programDir.toStdString()), documents ? home : programDir.toStdString());
    }

    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("capitals") << QStringLiteral("C:/TOOLS/RENAMER.EXE") << QStringLiteral("Renamer");
        // Titles are cut from paths with either kind of slash.
        QTest::newRow("backslashes") << QStringLiteral("C:\\Tools\\KORVALO.EXE") << QStringLiteral("Korvalo");
        // With no slash at all the colon ends the folder part, leaving ПРОГА.exe and then Прога.
        QTest::newRow("drive only") << QStringLiteral("D:ПРОГА.exe") << QStringLiteral("Прога");
        QTest::newRow("first dot cuts") << QStringLiteral("C:/x/my.tool.exe") << QStringLiteral("my");
    }
    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(ApplicationTitleFor(path.toStdString())), title);
    }
};

// Supplies a main with a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(tst_programinfo_win32)
#include "tst_programinfo_win32.moc"
