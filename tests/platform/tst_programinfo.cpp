/*
 * Checks how a program works out its own folder, title, start folder and home folder on a POSIX
 * system, passing paths as raw bytes. main has two modes: with the print argument it prints the
 * folder and the title and stops, otherwise it runs the Qt tests. One test copies the running
 * binary under another folder and name, starts the copy in the first mode and reads its two lines,
 * so that test and main must agree on the output. Tests that change HOME restore it through a
 * scope guard.
 */
#include <QtTest>


#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/ProgramInfo.h"

// A copy of this binary started with this argument prints what it found out
// about itself, so the rules can be seen on program files of any name.
static const char* const PrintArgument = "--print-program-info";

class tst_programinfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applicationTitleFor_data();
    void applicationTitleFor();
    void programDirIsTheBinarysFolder();
    void exactBytesOfAnyFolderAndName();
    void systemFolders_data();
    void systemFolders();
    void homeFolder();
};

void tst_programinfo::applicationTitleFor_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("title");

    // The name is cut at its dot, the first letter is kept and the rest is lowered: KORVALO.BIN
    // gives KORVALO, then Korvalo.
    QTest::newRow("capitals and extension") << QByteArray("/opt/KORVALO.BIN") << QByteArray("Korvalo");
    QTest::newRow("small letters stay") << QByteArray("/usr/bin/korvalo") << QByteArray("korvalo");
    QTest::newRow("no folder") << QByteArray("RENAMER.EXE") << QByteArray("Renamer");
    QTest::newRow("first dot cuts") << QByteArray("/x/RENAMER.EXE.OLD") << QByteArray("Renamer");
    QTest::newRow("dot in a folder only") << QByteArray("/a.b/KORVALO") << QByteArray("Korvalo");
    QTest::newRow("Russian") << QByteArray("/x/ПРОГРАММА.BIN") << QByteArray("Программа");
    // The first letter is never raised, only left alone, so ё stays small while ЛКА becomes лка.
    QTest::newRow("first letter small stays") << QByteArray("/x/ёЛКА") << QByteArray("ёлка");
    QTest::newRow("Ё first, Ё later") << QByteArray("/x/ЁЖИК-ЁЛКА") << QByteArray("Ёжик-ёлка");
    // Only J is lowered here: D is the first letter, and É, À and the Greek capitals lie outside
    // the Latin and Russian pairs.
    QTest::newRow("only the case pairs change") << QByteArray("/x/DÉJÀ-ΣΩ") << QByteArray("DÉjÀ-ΣΩ");
    // The first character is four bytes long and must be stepped over whole, which makes A the
    // second character and so lowers it.
    QTest::newRow("four-byte first character") << QByteArray("/x/😀ABC") << QByteArray("😀abc");
    // The first dot is the first byte of the name, so nothing is left in front of it and the title
    // is empty.
    QTest::newRow("hidden file") << QByteArray("/x/.KORVALO") << QByteArray();
    // CF is kept as the first letter, D0 is lowered to F0, and OG becomes og.
    QTest::newRow("not UTF-8: lowered by the Windows-1251 pairs")
        << QByteArray("/x/\xCF\xD0OG.EXE") << QByteArray("\xCF\xF0og");
}

void tst_programinfo::applicationTitleFor()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, title);
    QCOMPARE(QByteArray::fromStdString(ApplicationTitleFor(path.toStdString())), title);
}

void tst_programinfo::programDirIsTheBinarysFolder()
{
    // Must run before ProgramDir is read, since it fills that global.
    InitProgramDir();
    QVERIFY(ProgramDir.size() > 1);
    QCOMPARE(ProgramDir.back(), '/');
    QCOMPARE(QString::fromStdString(ProgramDir), QCoreApplication::applicationDirPath() + "/");
    QCOMPARE(QString::fromStdString(ProgramFilePath()), QCoreApplication::applicationFilePath());
    QCOMPARE(QString::fromStdString(ApplicationTitle()), QStringLiteral("tst_programinfo"));
}

namespace {

// QTemporaryDir and QProcess take paths as QString and cannot name a folder
// whose name is not UTF-8, so this test works on raw bytes throughout.
struct ScratchFolder {
    std::string Root;
    std::string Folder;
    std::string Program;
    // The order matters, as rmdir removes only empty folders. A failed check returns from the test
    // early, and this still cleans up whatever was recorded by then.
    ~ScratchFolder()
    {
        if (!Program.empty())
            unlink(Program.c_str());
        if (!Folder.empty())
            rmdir(Folder.c_str());
        if (!Root.empty())
            rmdir(Root.c_str());
    }
};

} // namespace

void tst_programinfo::exactBytesOfAnyFolderAndName()
{
    ScratchFolder scratch;
    // A writable array, because mkdtemp puts the real name in place of the X letters.
    char root[] = "/tmp/tst_programinfo-XXXXXX";
    QVERIFY(mkdtemp(root) != nullptr);
    scratch.Root = root;
    // A folder whose name is not UTF-8 and a Russian program name in capitals.
    const std::string folder = scratch.Root + "/\xCF\xE0\xEF\xEA\xE0";
    QCOMPARE(mkdir(folder.c_str(), 0755), 0);
    scratch.Folder = folder;
    const std::string copy = folder + "/ПРОГРАММА.BIN";
    // Recorded before the file is written, so a copy that fails halfway is removed too.
    scratch.Program = copy;
    {
        // The block closes both streams before the copy is started: buffered bytes must reach the
        // file, and Linux refuses to run a file that is open for writing.
        std::ifstream in(QCoreApplication::applicationFilePath().toStdString(), std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        QVERIFY(out.good());
    }
    // The stream creates the file without execute permission.
    QCOMPARE(chmod(copy.c_str(), 0755), 0);

    // The quotes make the shell take the path as one word; the path itself holds no single quote.
    const std::string command = "'" + copy + "' " + PrintArgument;
    FILE* pipe = popen(command.c_str(), "r");
    QVERIFY(pipe != nullptr);
    QByteArray output;
    char buffer[4096];
    // Read to the end before pclose, so the copy can finish writing. A count of 0 means the end or
    // an error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, qsizetype(n));
    QCOMPARE(pclose(pipe), 0);

    // The output ends with a line break, so splitting gives the folder, the title and an empty
    // last part.
    const QList<QByteArray> lines = output.split('\n');
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[0], QByteArray::fromStdString(folder + "/"));
    QCOMPARE(lines[1], QByteArray("Программа"));
}

void tst_programinfo::systemFolders_data()
{
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<bool>("system");

    QTest::newRow("/usr/bin") << QByteArray("/usr/bin/") << true;
    QTest::newRow("/usr/local/bin") << QByteArray("/usr/local/bin/") << true;
    // The folder counts without its closing slash as well.
    QTest::newRow("/usr itself") << QByteArray("/usr") << true;
    QTest::newRow("/bin") << QByteArray("/bin/") << true;
    QTest::newRow("/sbin") << QByteArray("/sbin/") << true;
    QTest::newRow("/opt/korvalo") << QByteArray("/opt/korvalo/") << true;
    QTest::newRow("root folder") << QByteArray("/") << false;
    // A match must end at a slash or at the end of the path; here "/usr" is followed by "l".
    QTest::newRow("a name that begins like /usr") << QByteArray("/usrlocal/") << false;
    QTest::newRow("a name that begins like /opt") << QByteArray("/optional/bin/") << false;
    QTest::newRow("/usr deeper down") << QByteArray("/home/u/usr/bin/") << false;
    QTest::newRow("user's copy") << QByteArray("/home/u/Программы/") << false;
    QTest::newRow("unpacked package") << QByteArray("/tmp/root/usr/bin/") << false;
}

// A program in a system folder starts on the home folder; any other keeps its own.
void tst_programinfo::systemFolders()
{
    QFETCH(QByteArray, programDir);
    QFETCH(bool, system);
    QCOMPARE(IsSystemFolder(programDir.toStdString()), system);

    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", savedHome); });
    // Set without a closing slash, while the expected start folder has one: the slash has to be
    // added on the way.
    qputenv("HOME", "/home/someone");
    QCOMPARE(QByteArray::fromStdString(StartFolder(programDir.toStdString())),
             system ? QByteArray("/home/someone/") : programDir);
}

// Without a usable $HOME the password entry names the home folder.
void tst_programinfo::homeFolder()
{
    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", savedHome); });
    const passwd* entry = getpwuid(getuid());
    QVERIFY(entry != nullptr);
    // Copied into a string, since a later getpwuid call may overwrite the entry.
    std::string expected = entry->pw_dir;
    if (expected.back() != '/')
        expected += '/';

    qputenv("HOME", "/somewhere/else");
    QCOMPARE(HomeFolder(), std::string("/somewhere/else/"));
    // A relative HOME counts as unusable, just like one that is not set.
    qputenv("HOME", "relative/path");
    QCOMPARE(HomeFolder(), expected);
    qunsetenv("HOME");
    QCOMPARE(HomeFolder(), expected);
}

int main(int argc, char** argv)
{
    // Tested before any Qt object exists, so the copy neither needs an application object nor runs
    // the tests again.
    if (argc == 2 && std::strcmp(argv[1], PrintArgument) == 0) {
        InitProgramDir();
        std::printf("%s\n%s\n", ProgramDir.c_str(), ApplicationTitle().c_str());
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_programinfo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programinfo.moc"
