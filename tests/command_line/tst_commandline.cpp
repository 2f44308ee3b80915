// The real program run as a command, the way a shell runs it: no display,
// no session bus, no Qt plugin, an undo history of the test's own, real
// folders, and names compared as the bytes the file system holds.
#include "tests/support/Bytes.h"
#include "tests/support/MakeFile.h"
#include "tests/support/ScanTree.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using Names = QList<QByteArray>;
using Lines = QList<QByteArray>;

namespace {

// One run of the program, from start to end.
struct Outcome {
    // Stays -1 until Run has seen the program end normally, a value that no ended program reports
    // on this platform.
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

// One run among several in a row, and the folder's names after it (in the
// order of the names it started with).
struct Step {
    // Without the folder: undoRedo adds it to a copy when it runs the step.
    QStringList arguments;
    QByteArray out;
    int exit = 0;
    Names names;
};
using Steps = QList<Step>;

// The last line gets its line break too, and an empty list gives empty text, which is how a row
// expects nothing at all on a stream.
QByteArray Text(const Lines& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + '\n';
    return text;
}

// A count as the status line writes it: thousands apart by U+202F.
QByteArray Grouped(int count)
{
    QByteArray digits = QByteArray::number(count);
    // Goes from right to left, so an insertion doesn't shift the places still to come. For 30000
    // the only stop is at 2, giving 30 and 000 with the space between; for 1234567 they are 4 and
    // 1. With three digits or fewer the loop never starts.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, "\u202F");
    return digits;
}

std::string Leaf(const QByteArray& path)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole path is the leaf.
    return Bytes(path.mid(path.lastIndexOf('/') + 1));
}

// Every level of the folder: ScanTree's picture, the levels below its
// first one added.
Tree WholeTree(const std::string& root)
{
    Tree tree = ScanTree(root);
    // The loop below adds to tree, so it goes over a copy and doesn't meet its own additions. Only
    // folders with a slash in their key are entered: for SUB/DEEP the call lists root/SUB/DEEP,
    // and its C.TXT comes back in as SUB/DEEP/C.TXT. The contents of top folders are in ScanTree's
    // picture already.
    const Tree shallow = tree;
    for (const auto& [key, value] : shallow)
        if (value == "<dir>" && key.find('/') != std::string::npos)
            for (const auto& [below, content] : WholeTree(root + "/" + key))
                tree[key + "/" + below] = content;
    return tree;
}

// The files, "/" in a name making the folders above it; each file holds
// its own first name.
void MakeFiles(const std::string& root, const Names& paths)
{
    for (const QByteArray& path : paths) {
        // Makes the parents first: SUB/DEEP/C.TXT has slashes at 3 and 8, so SUB is made and then
        // SUB/DEEP. The result of mkdir is not looked at, because files that share a folder ask
        // for it again and the second call fails with the folder in place.
        for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1))
            ::mkdir((root + "/" + Bytes(path.left(slash))).c_str(), 0755);
        const qsizetype last = path.lastIndexOf('/');
        MakeFile(last < 0 ? root : root + "/" + Bytes(path.left(last)), Leaf(path));
    }
}

// The tree once before[i] is named after[i]: its folders, and each file
// holding the name it was made with.
Tree Renamed(const Names& before, const Names& after)
{
    // The content stands for the file's identity. A.TXT renamed to a.txt is expected as the entry
    // a.txt holding "A.TXT", so a file overwritten or swapped with another shows up even where the
    // set of names is right.
    Tree tree;
    // The lists are matched by position, so after needs an entry for each one in before, in the
    // same order, also for files that keep their name. Folders are derived from the paths in
    // after; an empty folder would have to be added by the caller.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QByteArray& path = after[i];
        for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1))
            tree[Bytes(path.left(slash))] = "<dir>";
        tree[Bytes(path)] = Leaf(before[i]);
    }
    return tree;
}

// A QT_DEBUG_PLUGINS line: the factory loader looking for plugins, or a
// library loaded.
bool TellsPlugins(const QByteArray& err)
{
    // Environment turns these messages on, and Run looks for them in stderr. The last two marks
    // differ only in their capital, since the search minds the case.
    for (const char* mark : {"qt.core.plugin", "qt.core.library", "QFactoryLoader", "loaded library", "Loaded library"})
        if (err.contains(mark))
            return true;
    return false;
}

} // namespace

// QTest keeps column values by their meta-type, so undoRedo_data can have a column of Steps only
// with this. The macro specialises a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(Steps)

namespace QTest {

// A tree printed as bytes, one entry a line, for a failed comparison.
template <>
char* toString(const Tree& tree)
{
    // Percent encoding makes visible what a terminal would swallow or garble: the byte CE prints
    // as %CE, a line break as %0A. The characters listed stay as they are, among them the angle
    // brackets of "<dir>" in the contents, which are cut to 60 bytes.
    QByteArray text = "\n";
    for (const auto& [name, content] : tree)
        text += "  " + QByteArray::fromStdString(name).toPercentEncoding("/ .-_") + " = "
            + QByteArray::fromStdString(content).left(60).toPercentEncoding("/ .-_<>") + "\n";
    // QTest frees the text with delete[], so it must be a copy made by qstrdup and not a pointer
    // into the local array.
    return qstrdup(text.constData());
}

} // namespace QTest

// A run that did not start or end, or loaded a Qt plugin, fails the test there.
#define RUN(outcome, ...)                                                                                              \
    do {                                                                                                               \
        Run(outcome, __VA_ARGS__);                                                                                     \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// Each slot with a partner named _data runs once per row of it, and init and cleanup run around
// every row, so no row sees the files or the history of another. QVERIFY and QCOMPARE only return
// from the function they stand in: after a helper that uses them, the caller has to ask
// currentTestFailed itself, which is what RUN does.
class tst_commandline : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    // Outlives the single runs of a test, so a later --undo finds what an earlier process wrote
    // there, and is new for the next row.
    std::unique_ptr<QTemporaryDir> m_state;
    // m_work, as the program sees it from inside (no link in it).
    std::string m_workPath;
    // The folder the commands work in: m_work/d.
    std::string m_folder;

    QProcessEnvironment Environment() const
    {
        // Starts from the caller's environment, so the program still finds its libraries, and then
        // takes away what would lead it to a display or a session bus on the machine the test runs
        // on.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QLatin1String(name));
        // Makes Qt report its plugin search and library loads on stderr, where TellsPlugins finds
        // them. Without it a loaded plugin would go unnoticed.
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        // Sends the history to the test's own folder, which keeps the user's real one out of the
        // test and lets stopInATree count the plans in it.
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_state->path());
        return env;
    }

    // A failed check here ends only this function, so the callers ask currentTestFailed before
    // they go on with a process that may not be running.
    void Start(QProcess& process, const QStringList& arguments) const
    {
        process.setProcessEnvironment(Environment());
        // Relative folders in the arguments, such as d, nope and -x in badInput_data, are resolved
        // against this one.
        process.setWorkingDirectory(QString::fromStdString(m_workPath));
        // A run that tried to read an answer would meet the end of input at once instead of
        // waiting for the timeout.
        process.setStandardInputFile(QProcess::nullDevice());
        // The macro comes from the build and has to be a string literal, as QStringLiteral takes
        // nothing else.
        process.start(QStringLiteral(KORVALO_PROGRAM), arguments);
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
    }

    void Run(Outcome& outcome, const QStringList& arguments) const
    {
        QProcess process;
        Start(process, arguments);
        if (QTest::currentTestFailed())
            return;
        // On a timeout the function returns here, and the destructor of QProcess kills the
        // program, so a hung run doesn't outlive its test.
        QVERIFY2(process.waitForFinished(120000), qPrintable(arguments.join(QLatin1Char(' '))));
        // Checked before the exit code is read, because that code means something only after a
        // normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The whole outcome is replaced, so a test may use one variable for several runs without
        // anything left over from the run before.
        outcome = {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        QVERIFY2(!TellsPlugins(outcome.err), outcome.err.constData());
    }

    // A --verbose walk signalled once it has told a rename: with the pipe
    // unread, it goes at most a pipe's worth further; then its end.
    void StopMidway(QProcess& process, const QStringList& arguments, int signal) const
    {
        Start(process, arguments);
        if (QTest::currentTestFailed())
            return;
        // One limit over all the short waits below. Each wait lasts at most 100 ms, so the loop
        // soon notices a program that ended without a word, and the check after it then fails.
        const QDeadlineTimer deadline(60000);
        while (process.bytesAvailable() == 0 && process.state() == QProcess::Running && !deadline.hasExpired())
            process.waitForReadyRead(100);
        QVERIFY(process.bytesAvailable() > 0);
        // The pid belongs to a child that hasn't been waited for yet, so it can't have passed to
        // another process, even if the program ended in the meantime.
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        // Waiting also takes in what the program writes. This is needed: a program held up by a
        // full pipe could otherwise not get on to the point where it notices the signal and ends.
        QVERIFY(process.waitForFinished(120000));
    }

    QString Folder() const { return QString::fromStdString(m_folder); }

    // A line that names paths below m_work, written with "%w".
    QByteArray InWork(QByteArray line) const { return line.replace("%w", QByteArray::fromStdString(m_workPath)); }

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid() && m_state->isValid());
        // InWork puts this path into the expected messages, which are compared byte for byte. A
        // link on the way to the temporary folder would make them differ from what the program
        // prints.
        m_workPath = QDir(m_work->path()).canonicalPath().toStdString();
        m_folder = m_workPath + "/d";
        QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
    }

    void cleanup()
    {
        // Qt's own removal skips the names that are not UTF-8.
        nftw(
            m_workPath.c_str(),
            [](const char* path, const struct stat*, int, FTW* ftw) {
                // Level 0 is the work folder itself, left to QTemporaryDir. FTW_DEPTH gives the
                // contents before their folder, as a folder must be empty to be removed, and
                // FTW_PHYS keeps links from being followed, so the one recursive makes is removed
                // as a link.
                if (ftw->level > 0)
                    ::remove(path);
                // Anything but 0 would end the walk at this entry, so one that can't be removed
                // doesn't keep the others from going.
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
        m_work.reset();
        m_state.reset();
    }

    // Each command over the letters it changes and those it must leave,
    // and over a name in Windows-1251 bytes; the summary in the status
    // line's words.
    void modes_data()
    {
        // QFETCH finds these columns by name and needs the same type, so a change here has to be
        // made in modes too. The entries of before and after belong together by position.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        QTest::addColumn<Lines>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("exit");

        // Not valid UTF-8, so a command that passed the name through a text and back could lose
        // bytes. In the lower case row below, the first byte goes from CE to EE, the next four
        // stay, and the extension changes.
        const QByteArray cp1251 = "\xCE\xF2\xF7\xB8\xF2.TXT"; // «Отчёт.TXT»
        // The total counts the files taken, changed or not: two renamed and done.txt, which is in
        // the form already, make the 3.
        QTest::newRow("lower, Latin") << QStringList{"--lower"} << Names{"Hello World.TXT", "README", "done.txt"}
                                      << Names{"hello world.txt", "readme", "done.txt"}
                                      << Lines{"Переименовано 2 из 3 · 1 уже так"} << QByteArray() << 0;
        QTest::newRow("lower, Russian and Ё")
            << QStringList{"--lower"} << Names{"ПРИВЕТ Мир.TXT", "ЁЛКА.Doc"} << Names{"привет мир.txt", "ёлка.doc"}
            << Lines{"Переименовано 2 из 2"} << QByteArray() << 0;
        // These four letters are left alone even inside a name that changes otherwise. A name made
        // of them only has nothing to change and counts as being so already.
        QTest::newRow("lower keeps Ї І Є Ў")
            << QStringList{"--lower"} << Names{"ЇІЄЎ ЖУК.TXT", "ЇІЄЎ"} << Names{"ЇІЄЎ жук.txt", "ЇІЄЎ"}
            << Lines{"Переименовано 1 из 2 · 1 уже так"} << QByteArray() << 0;
        QTest::newRow("lower, Windows-1251")
            << QStringList{"--lower"} << Names{cp1251} << Names{"\xEE\xF2\xF7\xB8\xF2.txt"}
            << Lines{"Переименовано 1 из 1"} << QByteArray() << 0;
        QTest::newRow("upper, Latin, Russian, ё")
            << QStringList{"--upper"} << Names{"hello.txt", "ёлка привет.doc"} << Names{"HELLO.TXT", "ЁЛКА ПРИВЕТ.DOC"}
            << Lines{"Переименовано 2 из 2"} << QByteArray() << 0;
        QTest::newRow("upper keeps ї і є ў") << QStringList{"--upper"} << Names{"їієў жук.txt"} << Names{"їієў ЖУК.TXT"}
                                             << Lines{"Переименовано 1 из 1"} << QByteArray() << 0;
        QTest::newRow("upper, Windows-1251")
            << QStringList{"--upper"} << Names{cp1251} << Names{"\xCE\xD2\xD7\xA8\xD2.TXT"}
            << Lines{"Переименовано 1 из 1"} << QByteArray() << 0;
        // Only a rename is told by --verbose: C.TXT has its form already, so it gets no line and
        // appears in the summary alone.
        QTest::newRow("upper, verbose") << QStringList{"--upper", "--verbose"} << Names{"a.txt", "б.txt", "C.TXT"}
                                        << Names{"A.TXT", "Б.TXT", "C.TXT"}
                                        << Lines{"a.txt → A.TXT", "б.txt → Б.TXT", "Переименовано 2 из 3 · 1 уже так"}
                                        << QByteArray() << 0;
        // Everything after the first letter goes to lower case, the extension too. In the third
        // name the first letter is one the commands leave alone, so it stays small while the rest
        // is lowered.
        QTest::newRow("first capital") << QStringList{"--first-capital"}
                                       << Names{"hELLO wORLD.TXT", "ёЛКА.TXT", "їЖАК.TXT", "Done.txt"}
                                       << Names{"Hello world.txt", "Ёлка.txt", "їжак.txt", "Done.txt"}
                                       << Lines{"Переименовано 3 из 4 · 1 уже так"} << QByteArray() << 0;
        QTest::newRow("first capital, Windows-1251")
            << QStringList{"--first-capital"} << Names{"\xEE\xD2\xD7\xA8\xD2.TXT"} << Names{"\xCE\xF2\xF7\xB8\xF2.txt"}
            << Lines{"Переименовано 1 из 1"} << QByteArray() << 0;
        // A name without an extension gets one, where the others have theirs replaced.
        QTest::newRow("ext txt") << QStringList{"--ext", "txt"} << Names{"a.htm", "noext", "Ёж.doc", cp1251}
                                 << Names{"a.txt", "noext.txt", "Ёж.txt", "\xCE\xF2\xF7\xB8\xF2.txt"}
                                 << Lines{"Переименовано 4 из 4"} << QByteArray() << 0;
        // A dot typed before the extension is not doubled, and only the last part of a name counts
        // as its extension: b.tar.gz becomes b.tar.txt.
        QTest::newRow("ext .txt") << QStringList{"--ext", ".txt"} << Names{"a.htm", "b.tar.gz"}
                                  << Names{"a.txt", "b.tar.txt"} << Lines{"Переименовано 2 из 2"} << QByteArray() << 0;
        // Spaces around the value are dropped as well as the dot, so " .htm " gives the same names
        // as "htm" would.
        QTest::newRow("ext \" .htm \"") << QStringList{"--ext", " .htm "} << Names{"a.txt", "Б.DOC"}
                                        << Names{"a.htm", "Б.htm"} << Lines{"Переименовано 2 из 2"} << QByteArray()
                                        << 0;
        QTest::newRow("remove ext") << QStringList{"--remove-ext"} << Names{"a.txt", "b.tar.gz", "Отчёт.DOC", cp1251}
                                    << Names{"a", "b.tar", "Отчёт", "\xCE\xF2\xF7\xB8\xF2"}
                                    << Lines{"Переименовано 4 из 4"} << QByteArray() << 0;
        // The extension page's own rule: a file found under its new name is
        // skipped and told, as the window tells it.
        QTest::newRow("ext, a file has it already")
            << QStringList{"--ext", "txt"} << Names{"a.txt", "b.htm"} << Names{"a.txt", "b.txt"}
            << Lines{"Переименовано 1 из 2 · 1 уже так"} << QByteArray() << 0;
        // Nothing to do is no error: the exit code is 0 and the summary still comes.
        QTest::newRow("an empty folder") << QStringList{"--lower"} << Names{} << Names{}
                                         << Lines{"Переименовано 0 из 0"} << QByteArray() << 0;
    }

    void modes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Names, before);
        QFETCH(Names, after);
        QFETCH(Lines, out);
        QFETCH(QByteArray, err);
        QFETCH(int, exit);
        // The files are made in the order of the row, but the result doesn't depend on it, since
        // the trees are compared by name.
        MakeFiles(m_folder, before);

        Outcome run;
        RUN(run, arguments << Folder());

        // The first comparison that fails ends the test, so the disk is looked at before the
        // texts: a failure then shows what became of the files.
        QCOMPARE(WholeTree(m_folder), Renamed(before, after));
        QCOMPARE(run.out, Text(out));
        QCOMPARE(run.err, err);
        QCOMPARE(run.exit, exit);
    }

    // Every change shown as "old → new", and nothing changed: not a byte of
    // the tree, and no step for --undo to take back.
    void dryRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Names>("files");
        QTest::addColumn<Lines>("out");
        QTest::addColumn<Lines>("err");
        QTest::addColumn<int>("exit");

        // A Windows-1251 name is shown as readable text in the output, though on the disk its
        // bytes are what counts. Three changes and one name that is so already make the 4.
        QTest::newRow("lower") << QStringList{"--lower"}
                               << Names{"B.TXT", "ЁЖ.txt", "done.txt", "\xCE\xF2\xF7\xB8\xF2.TXT"}
                               << Lines{"B.TXT → b.txt", "ЁЖ.txt → ёж.txt", "Отчёт.TXT → отчёт.txt",
                                        "Изменятся 3 имени из 4 · 1 уже так"}
                               << Lines{} << 0;
        QTest::newRow("ext") << QStringList{"--ext", " .htm "} << Names{"a.txt", "b"}
                             << Lines{"a.txt → a.htm", "b → b.htm", "Изменятся 2 имени из 2"} << Lines{} << 0;
        // The verb and the noun follow the number: 1 takes the singular here, the rows with 2 and
        // 3 another form, and the 6 in controlCharacters_data a third.
        QTest::newRow("remove ext") << QStringList{"--remove-ext"} << Names{"a.txt"}
                                    << Lines{"a.txt → a", "Изменится 1 имя из 1"} << Lines{} << 0;
        // Paths are shown from the folder given, on both sides of the arrow, and only the last
        // part changes.
        QTest::newRow("recursive") << QStringList{"--upper", "--recursive"} << Names{"a.txt", "sub/b.txt"}
                                   << Lines{"a.txt → A.TXT", "sub/b.txt → sub/B.TXT", "Изменятся 2 имени из 2"}
                                   << Lines{} << 0;
        // Three files, each with another fate: C.TXT can change, a.txt is right already, and A.txt
        // would land on it. A foreseen clash gives exit code 1 although nothing was tried.
        QTest::newRow("a case clash")
            << QStringList{"--lower"} << Names{"A.txt", "a.txt", "C.TXT"}
            << Lines{"C.TXT → c.txt", "Изменится 1 имя из 3 · 1 уже так · 1 не переименуется: такое имя уже есть"}
            << Lines{"A.txt: не переименуется: такое имя уже есть"} << 1;
        // The mask keeps a.txt out of the count, so the total is 2 and not 3, but the file still
        // stands in the way of a.htm.
        QTest::newRow("an extension taken")
            << QStringList{"--ext", "txt", "--mask", "*.htm"} << Names{"a.htm", "a.txt", "b.htm"}
            << Lines{"b.htm → b.txt", "Изменится 1 имя из 2 · 1 пропустится: такое имя уже есть"}
            << Lines{"a.htm: пропустится: такое имя уже есть"} << 1;
        // The move fails on a folder (see conflicts): a problem, as the real run's.
        QTest::newRow("an extension a folder has")
            << QStringList{"--ext", "txt", "--mask", "*.htm"} << Names{"a.htm", "a.txt/keep", "b.htm"}
            << Lines{"b.htm → b.txt", "Изменится 1 имя из 2 · 1 не переименуется: так называется папка"}
            << Lines{"a.htm: не переименуется: так называется папка"} << 1;
        // The entry a.txt/keep is there to make a folder called a.txt. The file in it isn't
        // counted, as the command isn't recursive, which leaves A.TXT and B as the 2.
        QTest::newRow("a case a folder has")
            << QStringList{"--lower"} << Names{"A.TXT", "a.txt/keep", "B"}
            << Lines{"B → b", "Изменится 1 имя из 2 · 1 не переименуется: так называется папка"}
            << Lines{"A.TXT: не переименуется: так называется папка"} << 1;
        // Where no file matches, the dry run has words of its own, while the real run in mask_data
        // counts 0 of 0. Both end with 0.
        QTest::newRow("nothing to take") << QStringList{"--lower", "--mask", "*.xyz"} << Names{"A.TXT"}
                                         << Lines{"Файлов нет"} << Lines{} << 0;
    }

    void dryRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Names, files);
        QFETCH(Lines, out);
        QFETCH(Lines, err);
        QFETCH(int, exit);
        MakeFiles(m_folder, files);
        // Taken from the disk and not built from the row, so it also serves for the check after
        // the undo.
        const Tree before = WholeTree(m_folder);

        Outcome run;
        RUN(run, arguments << QStringLiteral("--dry-run") << Folder());

        QCOMPARE(WholeTree(m_folder), before);
        QCOMPARE(run.out, Text(out));
        QCOMPARE(run.err, Text(err));
        QCOMPARE(run.exit, exit);

        Outcome undo;
        // The history is new for this row, so a step found here could only come from the dry run.
        // The refusal with exit code 1 shows that none was written.
        RUN(undo, {"--undo", Folder()});
        QCOMPARE(undo.out, QByteArray("Нечего отменять\n"));
        QCOMPARE(undo.exit, 1);
        QCOMPARE(WholeTree(m_folder), before);
    }

    // A new name that another file has: that file is left, both keep their
    // bytes, one line on stderr, the rest go on, exit 1.
    void conflicts_data()
    {
        // There is no column for the exit code: each row here has a file that kept its name
        // against the command, and conflicts expects 1 for them all.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        // Had the move replaced the other file, a.txt would hold "a.htm" in the tree and a.htm
        // would be gone; the comparison by content catches both.
        QTest::newRow("ext onto a taken name")
            << QStringList{"--ext", "txt", "--mask", "*.htm"} << Names{"a.htm", "a.txt", "b.htm"}
            << Names{"a.htm", "a.txt", "b.txt"} << QByteArray("Переименовано 1 из 2, пропущено 1\n")
            << QByteArray("Файл с именем a.txt уже есть\n");
        QTest::newRow("remove ext onto a taken name")
            << QStringList{"--remove-ext", "--mask", "*.txt"} << Names{"Отчёт.txt", "Отчёт", "b.txt"}
            << Names{"Отчёт.txt", "Отчёт", "b"} << QByteArray("Переименовано 1 из 2, пропущено 1\n")
            << QByteArray("Файл с именем Отчёт уже есть\n");
        // The new name has no extension, so the message names the bare word. The mask leaves the
        // file of that name out of the total.
        QTest::newRow("lower onto another file")
            << QStringList{"--lower"} << Names{"A.txt", "a.txt", "B.TXT"} << Names{"A.txt", "a.txt", "b.txt"}
            << QByteArray("Переименовано 1 из 3, пропущено 1 · 1 уже так\n")
            << QByteArray("Файл с именем a.txt уже есть\n");
        // The second file is in upper case already and blocks the first, so nothing is renamed: 0
        // renamed, 1 skipped and 1 already so make the 2.
        QTest::newRow("upper onto another file, Russian")
            << QStringList{"--upper"} << Names{"ёж.TXT", "ЁЖ.TXT"} << Names{"ёж.TXT", "ЁЖ.TXT"}
            << QByteArray("Переименовано 0 из 2, пропущено 1 · 1 уже так\n")
            << QByteArray("Файл с именем ЁЖ.TXT уже есть\n");
        // A folder under the new name: no file has the name, and the move
        // onto it fails, as the dry run foresees ("так называется папка").
        QTest::newRow("ext onto a folder")
            << QStringList{"--ext", "txt", "--mask", "*.htm"} << Names{"a.htm", "a.txt/keep", "b.htm"}
            << Names{"a.htm", "a.txt/keep", "b.txt"} << QByteArray("Переименовано 1 из 2, не удалось 1\n")
            << QByteArray("Проблема с файлом : \"%w/d/a.htm\"\n");
        // Counted as failed and not as skipped, unlike a clash with a file, and the message gives
        // the full path of the file that couldn't move.
        QTest::newRow("lower onto a folder")
            << QStringList{"--lower"} << Names{"A.TXT", "a.txt/keep", "B"} << Names{"A.TXT", "a.txt/keep", "b"}
            << QByteArray("Переименовано 1 из 2, не удалось 1\n") << QByteArray("Проблема с файлом : \"%w/d/A.TXT\"\n");
    }

    void conflicts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Names, before);
        QFETCH(Names, after);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        MakeFiles(m_folder, before);

        Outcome run;
        RUN(run, arguments << Folder());

        QCOMPARE(WholeTree(m_folder), Renamed(before, after));
        QCOMPARE(run.out, out);
        // Only the rows about a folder hold "%w"; the other texts pass through InWork unchanged.
        QCOMPARE(run.err, InWork(err));
        QCOMPARE(run.exit, 1);
    }

    // The files the mask takes, as the page's mask takes them.
    void mask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QByteArray>("out");

        // A semicolon separates the patterns, and a file that matches one of them is enough. The
        // two files outside the mask are missing from the total as well.
        QTest::newRow("two patterns") << QStringLiteral("*.txt;*.htm") << Names{"A.TXT", "B.htm", "C.DOC", "D"}
                                      << Names{"a.txt", "b.htm", "C.DOC", "D"} << QByteArray("Переименовано 2 из 2\n");
        // The pattern covers the whole name, so it takes a file with an extension and one without.
        QTest::newRow("a name pattern") << QStringLiteral("ОТЧ*") << Names{"ОТЧЁТ.TXT", "ОТЧЕТ", "ПЛАН.TXT"}
                                        << Names{"отчёт.txt", "отчет", "ПЛАН.TXT"}
                                        << QByteArray("Переименовано 2 из 2\n");
        // A mask that takes nothing ends with exit code 0, like an empty folder.
        QTest::newRow("matching nothing") << QStringLiteral("*.xyz") << Names{"A.TXT", "B"} << Names{"A.TXT", "B"}
                                          << QByteArray("Переименовано 0 из 0\n");
    }

    void mask()
    {
        QFETCH(QString, mask);
        QFETCH(Names, before);
        QFETCH(Names, after);
        QFETCH(QByteArray, out);
        MakeFiles(m_folder, before);

        Outcome run;
        RUN(run, {"--lower", "--mask", mask, Folder()});

        QCOMPARE(WholeTree(m_folder), Renamed(before, after));
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exit, 0);
    }

    // The files of every folder below, shown relative to the top; folders
    // keep their names; a link to a folder and a hidden folder are not
    // entered.
    void recursive_data()
    {
        // The files to start with are fixed in recursive, so each list of new names must follow
        // their order. The last one lies in a hidden folder and keeps its name in each row, which
        // is why the total is 4 for five files.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Names>("after");
        QTest::addColumn<Lines>("out");

        QTest::newRow("lower, verbose") << QStringList{"--lower", "--verbose"}
                                        << Names{"a.txt", "SUB/b.txt", "SUB/DEEP/c.txt", "ПАПКА/г.txt", ".x/H.TXT"}
                                        << Lines{"A.TXT → a.txt", "SUB/B.TXT → SUB/b.txt",
                                                 "SUB/DEEP/C.TXT → SUB/DEEP/c.txt", "ПАПКА/Г.TXT → ПАПКА/г.txt",
                                                 "Переименовано 4 из 4"};
        QTest::newRow("ext") << QStringList{"--ext", "htm"}
                             << Names{"A.htm", "SUB/B.htm", "SUB/DEEP/C.htm", "ПАПКА/Г.htm", ".x/H.TXT"}
                             << Lines{"Переименовано 4 из 4"};
        // The mask is held against the file's own name and not its path: SUB/DEEP/C.TXT matches a
        // pattern of one character and the extension.
        QTest::newRow("mask") << QStringList{"--lower", "--mask", "?.TXT"}
                              << Names{"a.txt", "SUB/b.txt", "SUB/DEEP/c.txt", "ПАПКА/г.txt", ".x/H.TXT"}
                              << Lines{"Переименовано 4 из 4"};
    }

    void recursive()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Names, after);
        QFETCH(Lines, out);
        const Names before{"A.TXT", "SUB/B.TXT", "SUB/DEEP/C.TXT", "ПАПКА/Г.TXT", ".x/H.TXT"};
        MakeFiles(m_folder, before);
        // Lies beside the command's folder and is reached from it only through the link, so a
        // changed name in it would mean that the link was followed.
        const std::string outside = m_workPath + "/outside";
        QCOMPARE(::mkdir(outside.c_str(), 0755), 0);
        MakeFile(outside, "D.TXT");
        // The target is relative to the folder that holds the link, m_folder, so it leads one
        // level up to the folder made above.
        QCOMPARE(::symlink("../outside", (m_folder + "/link").c_str()), 0);

        Outcome run;
        RUN(run, arguments << QStringLiteral("--recursive") << Folder());

        Tree expected = Renamed(before, after);
        // Renamed knows only files and folders, so the link is added by hand, in the form ScanTree
        // gives it. It has to be there still, under its own name.
        expected["link"] = "-> ../outside";
        QCOMPARE(WholeTree(m_folder), expected);
        QCOMPARE(WholeTree(outside), (Tree{{"D.TXT", "D.TXT"}}));
        QCOMPARE(run.out, Text(out));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exit, 0);
    }

    // Several folders: one summary over them all, and in each folder a
    // command of its own to take back.
    void severalFolders()
    {
        const std::string other = m_workPath + "/e";
        QCOMPARE(::mkdir(other.c_str(), 0755), 0);
        MakeFiles(m_folder, {"A.TXT", "B.TXT"});
        MakeFiles(other, {"Ё.TXT"});

        Outcome run;
        RUN(run, {"--lower", Folder(), QString::fromStdString(other)});
        // Two files from the first folder and one from the second, told in a single line.
        QCOMPARE(run.out, QByteArray("Переименовано 3 из 3\n"));
        QCOMPARE(run.exit, 0);
        QCOMPARE(WholeTree(m_folder), Renamed({"A.TXT", "B.TXT"}, {"a.txt", "b.txt"}));
        QCOMPARE(WholeTree(other), Renamed({"Ё.TXT"}, {"ё.txt"}));

        Outcome undo;
        // The second folder goes first, to show that the order of the folders in the command
        // doesn't bind the undo. The check of m_folder after it proves that taking back one part
        // leaves the other alone.
        RUN(undo, {"--undo", QString::fromStdString(other)});
        QCOMPARE(undo.out, QByteArray("Отменено 1 из 1\n"));
        QCOMPARE(WholeTree(other), Renamed({"Ё.TXT"}, {"Ё.TXT"}));
        QCOMPARE(WholeTree(m_folder), Renamed({"A.TXT", "B.TXT"}, {"a.txt", "b.txt"}));
        RUN(undo, {"--undo", Folder()});
        QCOMPARE(undo.out, QByteArray("Отменено 2 из 2\n"));
        QCOMPARE(WholeTree(m_folder), Renamed({"A.TXT", "B.TXT"}, {"A.TXT", "B.TXT"}));
    }

    // A recursive command is one command: one --undo from the top folder
    // takes back its renames in every folder.
    void recursiveUndo()
    {
        const Names before{"A.TXT", "SUB/B.TXT", "SUB/DEEP/C.TXT", "Б.TXT"};
        MakeFiles(m_folder, before);
        // Compared after the undo in place of a list of names, so folders and contents must be
        // back exactly as well.
        const Tree tree = WholeTree(m_folder);

        Outcome run;
        RUN(run, {"--lower", "--recursive", Folder()});
        QCOMPARE(run.exit, 0);
        QCOMPARE(WholeTree(m_folder), Renamed(before, {"a.txt", "SUB/b.txt", "SUB/DEEP/c.txt", "б.txt"}));

        Outcome undo;
        // Given the top folder only, without --recursive: the command itself is what ties the
        // folders below to it.
        RUN(undo, {"--undo", Folder()});
        QCOMPARE(undo.exit, 0);
        QCOMPARE(WholeTree(m_folder), tree);
        QCOMPARE(undo.out, QByteArray("Отменено 4 из 4\n"));
        QCOMPARE(undo.err, QByteArray());

        // The top folder's history tells it as one command over three folders.
        Outcome history;
        RUN(history, {"--history", Folder()});
        QCOMPARE(history.exit, 0);
        const QList<QByteArray> lines = history.out.split('\n');
        // Two lines, each with its line break, split into three pieces, the last one empty. The
        // size is checked first, as the lines are then read by index.
        QCOMPARE(lines.size(), 3);
        // The newest entry comes first: the undo just made, marked as the next one for a redo. The
        // line below it is the command taken back, with its 4 files in the top folder, SUB and
        // SUB/DEEP.
        QVERIFY2(lines[0].contains("отмена: маленькие буквы") && lines[0].contains("на очереди для повтора"),
                 lines[0].constData());
        QVERIFY2(lines[1].contains("маленькие буквы — 4 файла в 3 папках"), lines[1].constData());

        Outcome redo;
        RUN(redo, {"--redo", Folder()});
        QCOMPARE(redo.exit, 0);
        QCOMPARE(WholeTree(m_folder), Renamed(before, {"a.txt", "SUB/b.txt", "SUB/DEEP/c.txt", "б.txt"}));
    }

    // --undo and --redo in runs of their own, each taking the newest
    // command of the folder; at the end of the history, exit 1.
    void undoRedo_data()
    {
        QTest::addColumn<Names>("before");
        QTest::addColumn<Steps>("steps");

        // Each list names the same two files in the same order, as the names of a step are matched
        // with those of the start by position.
        const Names upper{"A.TXT", "Б.TXT"};
        const Names lower{"a.txt", "б.txt"};
        const Names htm{"a.htm", "б.htm"};
        const QStringList undo{"--undo"}, redo{"--redo"};
        // Goes past both ends of the history. A second redo and a second undo find nothing, exit
        // with 1 and leave the names as they were.
        QTest::newRow("undo, redo, undo") << upper
                                          << Steps{{{"--lower"}, "Переименовано 2 из 2\n", 0, lower},
                                                   {undo, "Отменено 2 из 2\n", 0, upper},
                                                   {redo, "Повторено 2 из 2\n", 0, lower},
                                                   {redo, "Нечего повторять\n", 1, lower},
                                                   {undo, "Отменено 2 из 2\n", 0, upper},
                                                   {undo, "Нечего отменять\n", 1, upper}};
        // The undos go back from the newest command to the oldest, and the redos come forward the
        // other way: first the lower case, then the extension.
        QTest::newRow("two commands, newest first") << upper
                                                    << Steps{{{"--lower"}, "Переименовано 2 из 2\n", 0, lower},
                                                             {{"--ext", "htm"}, "Переименовано 2 из 2\n", 0, htm},
                                                             {undo, "Отменено 2 из 2\n", 0, lower},
                                                             {undo, "Отменено 2 из 2\n", 0, upper},
                                                             {undo, "Нечего отменять\n", 1, upper},
                                                             {redo, "Повторено 2 из 2\n", 0, lower},
                                                             {redo, "Повторено 2 из 2\n", 0, htm}};
        // Once a new command has run, the undone one can't come back: its names no longer fit the
        // folder, and --redo answers that there is nothing.
        QTest::newRow("a command after an undo leaves nothing to redo")
            << upper
            << Steps{{{"--lower"}, "Переименовано 2 из 2\n", 0, lower},
                     {undo, "Отменено 2 из 2\n", 0, upper},
                     {{"--ext", "htm"}, "Переименовано 2 из 2\n", 0, Names{"A.htm", "Б.htm"}},
                     {redo, "Нечего повторять\n", 1, Names{"A.htm", "Б.htm"}}};
        // The old names must return as the same bytes, not as the same text in another encoding.
        QTest::newRow("Windows-1251 bytes back")
            << Names{"\xCE\xF2\xF7\xB8\xF2.TXT", "ab.txt"}
            << Steps{{{"--upper"}, "Переименовано 2 из 2\n", 0, Names{"\xCE\xD2\xD7\xA8\xD2.TXT", "AB.TXT"}},
                     {undo, "Отменено 2 из 2\n", 0, Names{"\xCE\xF2\xF7\xB8\xF2.TXT", "ab.txt"}},
                     {redo, "Повторено 2 из 2\n", 0, Names{"\xCE\xD2\xD7\xA8\xD2.TXT", "AB.TXT"}}};
        // With no history at all the answers are the same as at its ends.
        QTest::newRow("nothing done yet")
            << upper << Steps{{undo, "Нечего отменять\n", 1, upper}, {redo, "Нечего повторять\n", 1, upper}};
    }

    void undoRedo()
    {
        QFETCH(Names, before);
        QFETCH(Steps, steps);
        MakeFiles(m_folder, before);

        // Each step is a process of its own, so nothing but the history on the disk carries over
        // from one to the next.
        for (const Step& step : steps) {
            const QByteArray what = step.arguments.join(QLatin1Char(' ')).toUtf8();
            Outcome run;
            // The step is const, so the folder is added to a copy of its arguments.
            RUN(run, QStringList(step.arguments) << Folder());
            // Always compared with the names at the start and not with those of the step before,
            // since the contents never change. The message gives the arguments, which tell the
            // failing step better than the two trees would.
            QVERIFY2(WholeTree(m_folder) == Renamed(before, step.names), what.constData());
            QCOMPARE(run.out, step.out);
            QCOMPARE(run.exit, step.exit);
        }
    }

    // Arguments that make no command, or a folder that cannot be opened:
    // exit 2, one line on stderr, nothing renamed in any folder given.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("err");

        // The hint follows a mistake in the arguments themselves. Messages about a folder that is
        // missing or isn't one come without it.
        const QByteArray help = " (подробнее: Korvalo --help)\n";
        // An option such as --recursive only modifies a command, so with a folder alone beside it
        // there is still nothing to do.
        QTest::newRow("no mode")
            << QStringList{"--recursive", "d"}
            << "Korvalo: не задано действие: --lower, --upper, --first-capital, --ext, --remove-ext, "
               "--undo, --redo или --history"
                + help;
        QTest::newRow("two modes") << QStringList{"--lower", "--upper", "d"}
                                   << "Korvalo: действие задают одно: «--lower» и «--upper»" + help;
        QTest::newRow("unknown option") << QStringList{"--lower", "d", "--bogus"}
                                        << "Korvalo: неизвестный параметр «--bogus»" + help;
        QTest::newRow("--ext without value")
            << QStringList{"d", "--ext"} << "Korvalo: после «--ext» нужно значение" + help;
        // What follows looks like an option and isn't taken as the value; otherwise the files
        // would get the extension "--dry-run".
        QTest::newRow("--ext before an option")
            << QStringList{"--ext", "--dry-run", "d"} << "Korvalo: после «--ext» нужно значение" + help;
        // An empty value is refused and not read as a wish to have no extension, for which there
        // is a command of its own.
        QTest::newRow("--ext empty") << QStringList{
            "--ext", "", "d"} << "Korvalo: после «--ext» нужно расширение (удалить расширения — «--remove-ext»)" + help;
        // The good folder comes first on purpose. That its file keeps its name shows that the
        // folders are checked before the first rename.
        QTest::newRow("a missing folder after a good one")
            << QStringList{"--lower", "d", "nope"} << QByteArray("Korvalo: Папка «%w/nope» не найдена.\n");
        QTest::newRow("a file given as a folder")
            << QStringList{"--lower", "file"} << QByteArray("Korvalo: «%w/file» — не папка.\n");
        QTest::newRow("a missing folder to undo")
            << QStringList{"--undo", "nope"} << QByteArray("Korvalo: Папка «%w/nope» не найдена.\n");
        // The same folder given twice still counts as two.
        QTest::newRow("--undo with two folders")
            << QStringList{"--undo", "d", "d"} << "Korvalo: для «--undo» нужна одна папка" + help;
        // After the two dashes, -x is a folder, so the complaint is about the number of folders
        // and not about an unknown option.
        QTest::newRow("--undo with two folders after --")
            << QStringList{"--undo", "--", "d", "-x"} << "Korvalo: для «--undo» нужна одна папка" + help;
        QTest::newRow("-x without --") << QStringList{"--lower", "d", "-x"}
                                       << "Korvalo: неизвестный параметр «-x» (папку с таким именем задают после «--»)"
                + help;
    }

    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, err);
        MakeFiles(m_folder, {"A.TXT"});
        // This folder really exists, so the rows that name it fail by the rule for arguments and
        // not because it can't be found.
        const std::string dashed = m_workPath + "/-x";
        QCOMPARE(::mkdir(dashed.c_str(), 0755), 0);
        MakeFile(dashed, "B.TXT");
        MakeFile(m_workPath, "file");
        // Covers the whole work folder, since the rows name more in it than m_folder.
        const Tree before = WholeTree(m_workPath);

        Outcome run;
        // The arguments go in as they are, without Folder(): the rows name their own folders,
        // relative to the working directory that Start sets.
        RUN(run, arguments);

        QCOMPARE(run.err, InWork(err));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exit, 2);
        QCOMPARE(WholeTree(m_workPath), before);
    }

    // After "--" a folder may be named like an option.
    void dashedFolder()
    {
        const std::string dashed = m_workPath + "/-x";
        QCOMPARE(::mkdir(dashed.c_str(), 0755), 0);
        MakeFile(dashed, "B.TXT");

        Outcome run;
        RUN(run, {"--lower", "--", "-x"});

        // The content is still the first name, so it is the same file under a new name.
        QCOMPARE(WholeTree(dashed), (Tree{{"b.txt", "B.TXT"}}));
        QCOMPARE(run.out, QByteArray("Переименовано 1 из 1\n"));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exit, 0);
    }

    // A name with a line break or a terminal's control character prints on
    // one line, escaped; the file gets its new name with the same bytes.
    void controlCharacters_data()
    {
        // Some literals are broken after an escape such as \x1b: the escape takes in all hex
        // digits that follow, so a B or b right after it would become part of the number.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        QTest::addColumn<Lines>("out");
        QTest::addColumn<QByteArray>("err");

        const Names odd{"a\nB.TXT",
                        "cr\rC.TXT",
                        "tab\tD.TXT",
                        "esc\x1b[2JE.TXT",
                        "back\\F.TXT",
                        "del\x7f"
                        "G.TXT"};
        // In the order the program prints them, by name, and not in that of the list above. A
        // backslash is doubled, so a name that really holds a backslash and an n can't be taken
        // for one with a line break.
        const Lines shown{
            "a\\nB.TXT → a\\nb.txt",         "back\\\\F.TXT → back\\\\f.txt",       "cr\\rC.TXT → cr\\rc.txt",
            "del\\x7fG.TXT → del\\x7fg.txt", "esc\\x1b[2JE.TXT → esc\\x1b[2je.txt", "tab\\tD.TXT → tab\\td.txt"};
        QTest::newRow("verbose") << QStringList{"--lower", "--verbose"} << odd
                                 << Names{"a\nb.txt",
                                          "cr\rc.txt",
                                          "tab\td.txt",
                                          "esc\x1b[2je.txt",
                                          "back\\f.txt",
                                          "del\x7f"
                                          "g.txt"}
                                 << (Lines(shown) << "Переименовано 6 из 6") << QByteArray();
        // The names after are the names before, while the lines are those of the real run; only
        // the summary differs.
        QTest::newRow("dry run") << QStringList{"--lower", "--dry-run"} << odd << odd
                                 << (Lines(shown) << "Изменятся 6 имён из 6") << QByteArray();
        // The window's message names the file; its line break runs on as a space.
        QTest::newRow("a clash told") << QStringList{"--lower"}
                                      << Names{"A\n\x1b"
                                               "B.txt",
                                               "a\n\x1b"
                                               "b.txt"}
                                      << Names{"A\n\x1b"
                                               "B.txt",
                                               "a\n\x1b"
                                               "b.txt"}
                                      << Lines{"Переименовано 0 из 2, пропущено 1 · 1 уже так"}
                                      << QByteArray("Файл с именем a \\x1bb.txt уже есть\n");
    }

    void controlCharacters()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Names, before);
        QFETCH(Names, after);
        QFETCH(Lines, out);
        QFETCH(QByteArray, err);
        MakeFiles(m_folder, before);

        Outcome run;
        RUN(run, arguments << Folder());

        // The tree is compared by raw bytes, so escapes that got from the printed text into a file
        // name would fail here.
        QCOMPARE(WholeTree(m_folder), Renamed(before, after));
        QCOMPARE(run.out, Text(out));
        QCOMPARE(run.err, InWork(err));
    }

    // Stopped midway by Ctrl+C or a TERM: after the file it is at, exit 130,
    // every file there once with its bytes; --undo then brings every name back.
    void stop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    void stop()
    {
        QFETCH(int, signal);
        // Enough that the run can't end before the signal. One told line has 13 + 5 + 13 bytes and
        // a line break, 32 in all, so a full run writes 960,000 bytes, far more than the 65,536 a
        // Linux pipe holds by default.
        constexpr int Count = 30000;
        Names upper, lower;
        for (int i = 0; i < Count; ++i) {
            // Filled up to five digits, so 7 becomes 00007 and the names all have the same length.
            const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
            upper << "FILE" + number + ".TXT";
            lower << "file" + number + ".txt";
        }
        MakeFiles(m_folder, upper);

        QProcess process;
        StopMidway(process, {"--lower", "--verbose", Folder()}, signal);
        if (QTest::currentTestFailed())
            return;
        // A normal exit means that the program caught the signal and ended by itself; the default
        // action of either signal would count as a crash here. Both give 130.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(!TellsPlugins(err), err.constData());
        QCOMPARE(err, QByteArray());
        QCOMPARE(process.exitCode(), 130);

        const Tree tree = WholeTree(m_folder);
        // No file lost and none left over. The loop below then shows that each file is there under
        // exactly one of its two names, with its first content.
        QCOMPARE(tree.size(), std::size_t(Count));
        int renamed = 0;
        for (int i = 0; i < Count; ++i) {
            const bool old = tree.count(Bytes(upper[i])) == 1;
            const bool now = tree.count(Bytes(lower[i])) == 1;
            QVERIFY2(old != now, upper[i].constData());
            QCOMPARE(QByteArray::fromStdString(tree.at(Bytes(old ? upper[i] : lower[i]))), upper[i]);
            renamed += now;
        }
        // Neither end will do: 0 would mean that the stop came before any rename, and the full
        // count that it came too late to test anything.
        QVERIFY2(renamed > 0 && renamed < Count, QByteArray::number(renamed).constData());
        qInfo("renamed %d of %d", renamed, Count);
        // Each rename told, then the summary.
        const Lines lines = out.split('\n');
        // A line for each rename, the summary, and the empty piece after the last line break. The
        // summary therefore has the index renamed.
        QCOMPARE(lines.size(), renamed + 2);
        QCOMPARE(lines.back(), QByteArray());
        QCOMPARE(lines[renamed], "Прервано: переименовано " + Grouped(renamed) + " из " + Grouped(Count));
        for (int i = 0; i < renamed; ++i) {
            const QByteArray told = lines[i];
            const qsizetype arrow = told.indexOf(" → ");
            QVERIFY2(arrow > 0, told.constData());
            // The literal's size counts its closing zero byte, hence the minus 1: two spaces and
            // the three bytes of the arrow make 5 to skip.
            const QByteArray from = told.left(arrow), to = told.mid(arrow + qsizetype(sizeof(" → ")) - 1);
            QCOMPARE(to, from.toLower());
            // What was told must have happened: the name on the right is on the disk, so no rename
            // is announced that the stop then prevented.
            QVERIFY2(tree.count(Bytes(to)) == 1, told.constData());
        }

        Outcome undo;
        RUN(undo, {"--undo", Folder()});
        QCOMPARE(WholeTree(m_folder), Renamed(upper, upper));
        QCOMPARE(undo.exit, 0);
        QCOMPARE(undo.err, QByteArray());
        // The undo counts only the files the stopped walk had moved, not the whole list it started
        // with.
        QCOMPARE(undo.out, "Отменено " + Grouped(renamed) + " из " + Grouped(renamed) + "\n");
    }

    // Stopped in the first folder of a tree: the folder after it, whose plan
    // was being written meanwhile, is left as it was and keeps no plan; the
    // one --undo from the top brings every name back. Killed there, the next
    // folder's plan may be left, of which nothing was done: the undo passes it by.
    void stopInATree_data()
    {
        // SIGKILL can't be caught, so that row shows what is left when the program gets no chance
        // to tidy up.
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void stopInATree()
    {
        QFETCH(int, signal);
        // At 36 bytes a line, A alone would write 720,000 bytes, so the pipe holds the walk up
        // inside A and B isn't reached.
        constexpr int Count = 20000;
        Names before;
        for (int i = 0; i < Count; ++i)
            before << "A/FILE" + QByteArray::number(i).rightJustified(5, '0') + ".TXT";
        before << "B/X.TXT" << "B/Y.TXT";
        MakeFiles(m_folder, before);
        const Tree tree = WholeTree(m_folder);

        // Stopped at most a pipe's worth of names into A.
        QProcess process;
        StopMidway(process, {"--lower", "--recursive", "--verbose", Folder()}, signal);
        if (QTest::currentTestFailed())
            return;
        if (signal == SIGKILL) {
            // Ended from outside, so there is no exit code to compare, and stderr isn't looked at
            // either.
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 130);
            QCOMPARE(process.readAllStandardError(), QByteArray());
        }

        const Tree stopped = WholeTree(m_folder);
        QCOMPARE(stopped.size(), tree.size());
        // Both files of B still have their old names, so the walk never began on that folder.
        QCOMPARE(stopped.count("B/X.TXT") + stopped.count("B/Y.TXT"), std::size_t(2));
        // Each folder of the command has a plan file of its own, so the number of files tells for
        // how many folders a plan is left.
        const QStringList plans = QDir(m_state->path() + "/korvalo/history").entryList({"*.plan"}, QDir::Files);
        // After a kill nothing clears away the plan for B, if it was written by then, so one or
        // two are right. After a SIGINT only the plan for A may remain.
        if (signal == SIGKILL)
            QVERIFY2(plans.size() == 1 || plans.size() == 2, qPrintable(plans.join(' ')));
        else
            QCOMPARE(plans.size(), 1);

        Outcome undo;
        // Asked from the top, where no file was to be renamed: the undo has to find the plan for A
        // from there.
        RUN(undo, {"--undo", Folder()});
        QCOMPARE(undo.exit, 0);
        QCOMPARE(undo.err, QByteArray());
        QCOMPARE(WholeTree(m_folder), tree);
    }

    // With stderr on a terminal, the progress count runs on over the folders
    // of a tree on one line, wiped once, before the summary.
    void progressOnATerminal()
    {
        Names before;
        for (const char* folder : {"A", "B", "C"})
            for (int i = 0; i < 50; ++i)
                before << QByteArray(folder) + "/F" + QByteArray::number(i) + ".TXT";
        MakeFiles(m_folder, before);
        // A pseudo-terminal, whose other end the program gets as stderr. O_NOCTTY keeps it from
        // becoming the test's own controlling terminal.
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        // Both calls are needed before the other end can be opened, which happens when the process
        // starts.
        QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        QProcess process;
        // Only stderr goes to the terminal. Standard output stays a pipe, so the summary can be
        // checked apart from the progress line.
        process.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(terminal)));
        Start(process, {"--lower", "--recursive", Folder()});
        // The descriptor has no owner that would close it, so this way out must do it by hand.
        if (QTest::currentTestFailed()) {
            ::close(terminal);
            return;
        }
        QByteArray shown;
        char buffer[4096];
        // Read while it runs: a full terminal would hold it up.
        const QDeadlineTimer deadline(60000);
        // Each round waits up to 10 ms for the end and then empties the terminal, until the
        // program is done or the minute is over.
        while (!process.waitForFinished(10) && !deadline.hasExpired()) {
            pollfd ready{terminal, POLLIN, 0};
            // With a timeout of 0, poll only asks what is there already, so the read after it
            // doesn't block and the loop gets back to watching the process.
            while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                shown.append(buffer, n);
            }
        }
        // Fetches what was written between the last round and the end, waiting up to 100 ms for
        // it. A hang-up without data has no POLLIN and ends the loop.
        for (pollfd ready{terminal, POLLIN, 0}; ::poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN);) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            shown.append(buffer, n);
        }
        ::close(terminal);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Переименовано 150 из 150\n"));
        // Shows that the progress line did appear; without this, a run that wrote no progress
        // would only fail below, on the missing wipe.
        QVERIFY2(shown.contains(" · Ctrl+C — остановить"), shown.constData());
        // Only the line's wipe ends in a return.
        QCOMPARE(shown.count(" \r"), 1);
        // The wipe is the last thing written, so the line is clear by the time the summary comes.
        QVERIFY2(shown.endsWith(" \r"), shown.constData());
    }

    void helpAndVersion_data()
    {
        // A row fills either start or whole. An empty whole sends helpAndVersion to the looser
        // check, so the help text can grow without a change here.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("whole");

        QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Использование:\n  Korvalo [ПАПКА]")
                              << QByteArray();
        // Both macros come from the build and must be string literals, since they are joined with
        // their neighbours at compile time.
        QTest::newRow("version") << QStringLiteral("--version") << QByteArray()
                                 << QByteArray("Korvalo " KORVALO_VERSION " (" KORVALO_RELEASE_DATE ")\n");
    }

    void helpAndVersion()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, whole);

        Outcome run;
        // No folder is given: these options need none and still end with 0.
        RUN(run, {option});

        if (!whole.isEmpty())
            QCOMPARE(run.out, whole);
        else
            QVERIFY2(run.out.startsWith(start) && run.out.contains("--recursive") && run.out.endsWith('\n'),
                     run.out.constData());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exit, 0);
    }
};

// Gives the test an application object without a GUI, so the test itself needs no display either.
// The include after it brings in the moc code, which a Q_OBJECT class defined in a .cpp file
// needs.
QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
