/*
 * Checks the Win32 file services (moves that never replace, existence tests with patterns, hidden
 * entries, held folders) against a real NTFS-style tree. Each run gets its own new folder, fills
 * it through direct wide calls, runs one service and then compares the result, in the move tests
 * by scanning the tree again. The move and existence tests also repeat the work through an
 * OpenFolder, so the path form and the held-folder form must agree. Paths are byte strings with
 * forward slashes, turned into wide names just before a Windows call.
 */
#include <QtTest>

#include "platform/FileServices.h"
#include "platform/FolderEntries.h"
#include "platform/win32/WideNames.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScanTree.h"

#include <windows.h>

#include <cerrno>
#include <map>
#include <string>

// The Win32 file services on a real folder: every fixture is made and read
// with the wide calls, so the tests see exactly the names Windows holds.
namespace {

// Turns a test path into the wide form for a direct Windows call. A path that does not convert
// ends the whole program through qFatal, so fixtures may only use names WidePath accepts; names
// expected to be refused go straight to the service under test.
std::wstring Wide(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        qFatal("not a Windows path: %s", path.c_str());
    return wide;
}

// Makes a new file with the given content. CREATE_NEW fails if the name is taken, so a fixture
// cannot overwrite an earlier one unnoticed, even one that differs only in case.
void WriteTo(const std::string& path, const std::string& content)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // runs on.
    QVERIFY2(file != INVALID_HANDLE_VALUE, path.c_str());
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    // The file was opened with share mode 0, so while this handle is open nothing else can open or
    // rename the file. It must be closed before the services or ScanTree touch it.
    CloseHandle(file);
}

void MakeFolder(const std::string& path)
{
    QVERIFY2(CreateDirectoryW(Wide(path).c_str(), nullptr), path.c_str());
}

// Puts a scanned tree on one line for a failure message, for example "dir=<dir>, dir/b.txt=a".
QString TreeText(const Tree& tree)
{
    QStringList parts;
    for (const auto& [name, content] : tree)
        parts << QString::fromStdString(name + "=" + content);
    return parts.join(QStringLiteral(", "));
}

// A name of 140 UTF-16 units; five of them nest a path far past MAX_PATH.
std::string LongPart(char letter)
{
    return std::string(140, letter);
}

} // namespace

// Qt Test runs each _data slot first, then the slot of the same name once per row, with init
// before each run. The temporary folder lives as long as the object, so all runs share it and only
// m_root keeps them apart.
class tst_fileservices_win32 : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Root folder of the current run, without a trailing slash; each path in the tests is this
    // plus "/" and a relative name.
    std::string m_root;

private Q_SLOTS:
    // The function name is the same for each row of a table, so the random number is what gives
    // every row its own folder. If a check fails here, Qt Test leaves out the run that would
    // follow.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_root = m_tmp.path().toStdString() + "/" + QTest::currentTestFunction() + "-"
                + QString::number(QRandomGenerator::global()->generate()).toStdString();
        MakeFolder(m_root);
    }

    // Each row moves from to to inside the same fixture. err is the expected errno value; it is
    // compared only when the move is to fail, so successful rows carry 0.
    void move_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("err");

        QTest::newRow("new name") << QByteArray("a.txt") << QByteArray("c.txt") << true << 0;
        QTest::newRow("target exists") << QByteArray("a.txt") << QByteArray("b.txt") << false << EEXIST;
        // B.TXT finds the existing b.txt, a different file, so the move is refused. In the next
        // row A.TXT finds a.txt itself, which must not count as a taken target.
        QTest::newRow("other file in other case") << QByteArray("a.txt") << QByteArray("B.TXT") << false << EEXIST;
        QTest::newRow("case only, latin") << QByteArray("a.txt") << QByteArray("A.TXT") << true << 0;
        QTest::newRow("case only, cyrillic") << QByteArray("отчёт.txt") << QByteArray("ОТЧЁТ.TXT") << true << 0;
        // Moving a file onto its own path succeeds and changes nothing, but only if the file is
        // there: the next row expects ENOENT.
        QTest::newRow("identical paths") << QByteArray("a.txt") << QByteArray("a.txt") << true << 0;
        QTest::newRow("identical, missing") << QByteArray("x.txt") << QByteArray("x.txt") << false << ENOENT;
        QTest::newRow("missing source") << QByteArray("x.txt") << QByteArray("y.txt") << false << ENOENT;
        QTest::newRow("target is a folder") << QByteArray("a.txt") << QByteArray("dir") << false << EEXIST;
        QTest::newRow("into a subfolder") << QByteArray("a.txt") << QByteArray("dir/a.txt") << true << 0;
        QTest::newRow("missing target folder") << QByteArray("a.txt") << QByteArray("nodir/a.txt") << false << ENOENT;
        QTest::newRow("folder") << QByteArray("dir") << QByteArray("dir2") << true << 0;
        // The row "into a subfolder" succeeds with a forward slash; the same target written with a
        // backslash must be refused, not read as a path into dir.
        QTest::newRow("backslash is no separator of ours") << QByteArray("a.txt") << QByteArray("dir\\a.txt")
                                                           << false << EINVAL;
        // Windows-1251 bytes: no name that Windows can hold.
        QTest::newRow("bytes that are no UTF-8") << QByteArray("a.txt") << QByteArray("\xCF\xF0.txt") << false << EINVAL;
        // Names that Windows' own programs could not open or delete are not made.
        QTest::newRow("new name ends in a dot") << QByteArray("a.txt") << QByteArray("a.") << false << EINVAL;
        QTest::newRow("new name ends in a space") << QByteArray("a.txt") << QByteArray("a.txt ") << false << EINVAL;
        // Device names are refused with an extension too, and in either case, as the lower-case
        // row below shows.
        QTest::newRow("device name") << QByteArray("a.txt") << QByteArray("CON.txt") << false << EINVAL;
        QTest::newRow("numbered device name") << QByteArray("a.txt") << QByteArray("lpt1") << false << EINVAL;
        // C2 B9 is the UTF-8 form of the superscript one, which Windows takes as a port number
        // just like the plain digit.
        QTest::newRow("device numbered by a superscript") << QByteArray("a.txt") << QByteArray("COM\xC2\xB9.txt")
                                                          << false << EINVAL;
        QTest::newRow("device numbered by a superscript, lower case") << QByteArray("a.txt")
                                                                      << QByteArray("lpt\xC2\xB3") << false << EINVAL;
        // On NTFS a colon separates a file from a named stream, so this target would mean stream b
        // of file a and not a file called "a:b".
        QTest::newRow("colon") << QByteArray("a.txt") << QByteArray("a:b") << false << EINVAL;
    }
    void move()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, ok);
        QFETCH(int, err);
        // Each file holds its own name as content, so the comparison after the move shows which
        // file ended up where, not just which names exist.
        for (const char* name : {"a.txt", "b.txt", "отчёт.txt"})
            WriteTo(m_root + "/" + name, name);
        MakeFolder(m_root + "/dir");
        WriteTo(m_root + "/dir/inner.txt", "inner");

        // Taken before the move. For a refused move or identical paths it stays as it is, so the
        // later comparison also proves that nothing was changed.
        Tree expected = ScanTree(m_root);
        const MoveResult result = MoveFileNoReplace(m_root + "/" + Bytes(from), m_root + "/" + Bytes(to));
        QCOMPARE(result.Moved(), ok);
        QVERIFY(result.parkedAs.empty());
        if (!ok && err != 0)
            QCOMPARE(result.error, err);
        if (ok && from != to) {
            // Everything under the old name now lies under the new one.
            Tree moved;
            // For dir to dir2, the entry "dir" becomes "dir2", and "dir/inner.txt" becomes "dir2"
            // plus the rest from position 3, "/inner.txt". The added "/" in the prefix test keeps
            // a name that merely begins with the same letters from being carried along.
            for (const auto& [name, content] : expected) {
                const std::string f = Bytes(from);
                if (name == f || name.starts_with(f + "/"))
                    moved[Bytes(to) + name.substr(f.size())] = content;
                else
                    moved[name] = content;
            }
            expected = moved;
        }
        const Tree after = ScanTree(m_root);
        if (after != expected)
            QFAIL(qPrintable("after: " + TreeText(after) + "\nexpected: " + TreeText(expected)));

        // The same move between two names of a held folder.
        if (Bytes(from).find('/') == std::string::npos && Bytes(to).find('/') == std::string::npos && ok
            && from != to) {
            // The file now lies under the new name, so it is first moved back and then forth
            // again, ending in the tree already expected. Paths with a slash are left out because
            // these calls take plain names within the held folder.
            const OpenFolder folder(m_root);
            QVERIFY(folder.IsOpen());
            QVERIFY(MoveFileNoReplaceAt(folder, Bytes(to), Bytes(from)));
            QVERIFY(MoveFileNoReplaceAt(folder, Bytes(from), Bytes(to)));
            QCOMPARE(ScanTree(m_root), expected);
        }
    }

    // A name with an unpaired surrogate (U+D800, WTF-8 "ED A0 80"), which
    // NTFS holds, is found and moved under its exact spelling.
    void loneSurrogate()
    {
        const std::string odd = "s\xED\xA0\x80.txt";
        // Opened directly and not through WriteTo, because a failure here means the file system
        // cannot hold the name and must skip the test, not fail it.
        HANDLE file = CreateFileW(Wide(m_root + "/" + odd).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            QSKIP("this file system cannot hold an unpaired surrogate (wine keeps names as UTF-8)");
        CloseHandle(file);
        QCOMPARE(ScanTree(m_root), (Tree{{odd, ""}}));
        QVERIFY(FileExists(m_root + "/" + odd));
        // With a length of 1 only the final star is a pattern; everything before it, the surrogate
        // included, has to match literally.
        QVERIFY(FileExists(m_root + "/s\xED\xA0\x80.*", 1));
        // A change of case only: the letters around the surrogate change, while its three bytes
        // must come out the same.
        QVERIFY(MoveFileNoReplace(m_root + "/" + odd, m_root + "/S\xED\xA0\x80.TXT"));
        QCOMPARE(ScanTree(m_root), (Tree{{"S\xED\xA0\x80.TXT", ""}}));
    }

    // While a command holds a folder, no program can rename it or put
    // another in its place, so the moves by its path stay in it; once it is
    // let go, the folder can be renamed again.
    void heldFolderStaysPut()
    {
        MakeFolder(m_root + "/dir");
        WriteTo(m_root + "/dir/a.txt", "a");
        std::wstring dir, moved;
        QVERIFY(WidePath(m_root + "/dir", dir) && WidePath(m_root + "/moved", moved));
        {
            // The inner block sets how long the folder is held. Its end destroys held and lets the
            // folder go, which the rename after the block depends on.
            const OpenFolder held(m_root + "/dir");
            QVERIFY(held.IsOpen());
            QVERIFY(!MoveFileExW(dir.c_str(), moved.c_str(), 0));
            QVERIFY(!RemoveDirectoryW(dir.c_str()));
            QVERIFY(MoveFileNoReplaceAt(held, "a.txt", "b.txt"));
        }
        QCOMPARE(ScanTree(m_root), (Tree{{"dir", "<dir>"}, {"dir/b.txt", "a"}}));
        QVERIFY(MoveFileExW(dir.c_str(), moved.c_str(), 0));
    }

    // Paths past MAX_PATH work in every call.
    void longPath()
    {
        std::string folder = m_root;
        // CreateDirectoryW makes only the last level of a path, so the folders are made one by one
        // from the top. Each level adds 141 characters, a slash and 140 letters, so five give 705
        // on top of the root, past the 700 checked below.
        for (char letter : {'a', 'b', 'c', 'd', 'e'}) {
            folder += "/" + LongPart(letter);
            MakeFolder(folder);
        }
        QVERIFY(folder.size() > 700);
        WriteTo(folder + "/file.txt", "deep");
        QVERIFY(FileExists(folder + "/file.txt"));
        // The length 5 covers all of "*.TXT", so here the star is a wildcard; the long folder path
        // before it is literal.
        QVERIFY(FileExists(folder + "/*.TXT", 5));
        QVERIFY(MoveFileNoReplace(folder + "/file.txt", folder + "/FILE.TXT"));
        // The trailing slash is deliberate: a folder path must open with it as well as without.
        const OpenFolder held(folder + "/");
        QVERIFY(held.IsOpen());
        QVERIFY(MoveFileNoReplaceAt(held, "FILE.TXT", "other.txt"));
        QVERIFY(FileExistsAt(held, "other.txt"));
        QVERIFY(!FileExistsAt(held, "FILE.TXT"));
    }

    // patternLength is how many characters at the end of the path are read as a pattern; -1 stands
    // for no limit and becomes npos in the test.
    void fileExists_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<int>("patternLength");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << QByteArray("file.txt") << -1 << true;
        QTest::newRow("file in other case") << QByteArray("FILE.TXT") << -1 << true;
        // Only files count: a folder gives false under its exact name, and also when a pattern
        // finds nothing but folders, as in "*.d" below.
        QTest::newRow("folder") << QByteArray("dir.d") << -1 << false;
        QTest::newRow("hidden") << QByteArray("hidden.txt") << -1 << true;
        QTest::newRow("read-only") << QByteArray("readonly.txt") << -1 << true;
        QTest::newRow("missing") << QByteArray("missing.txt") << -1 << false;
        QTest::newRow("file in a subfolder") << QByteArray("dir.d/inner.txt") << -1 << true;
        QTest::newRow("missing folder") << QByteArray("nodir/*.txt") << -1 << false;
        QTest::newRow("star") << QByteArray("*") << -1 << true;
        QTest::newRow("only folders match") << QByteArray("*.d") << -1 << false;
        QTest::newRow("cyrillic other case") << QByteArray("ОТЧЁТ.*") << -1 << true;
        QTest::newRow("question per character") << QByteArray("????.txt") << -1 << true;
        // page.html has the short name PAGE~1.HTM; only the long name counts.
        QTest::newRow("short name is not matched") << QByteArray("*.htm") << -1 << false;
        QTest::newRow("short stem is not matched") << QByteArray("PAGE~1.*") << -1 << false;
        QTest::newRow("long name is matched") << QByteArray("*.html") << -1 << true;
        // Only the last character is a pattern, so "FILE." is literal and file.txt matches in
        // other case. In the next row the literal part is "*.", which no file name starts with, so
        // the answer is false.
        QTest::newRow("literal stem, star extension") << QByteArray("FILE.*") << 1 << true;
        QTest::newRow("star stem is literal") << QByteArray("*.*") << 1 << false;
    }
    void fileExists()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(int, patternLength);
        QFETCH(bool, exists);
        WriteTo(m_root + "/file.txt", "f");
        WriteTo(m_root + "/hidden.txt", "h");
        SetFileAttributesW(Wide(m_root + "/hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        WriteTo(m_root + "/readonly.txt", "r");
        SetFileAttributesW(Wide(m_root + "/readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        WriteTo(m_root + "/отчёт.doc", "o");
        WriteTo(m_root + "/page.html", "p");
        MakeFolder(m_root + "/dir.d");
        WriteTo(m_root + "/dir.d/inner.txt", "i");
        const std::size_t length = patternLength < 0 ? std::string::npos : std::size_t(patternLength);

        QCOMPARE(FileExists(m_root + "/" + Bytes(pattern), length), exists);
        const std::string relative = Bytes(pattern);
        const auto slash = relative.rfind('/');
        // Whether the folder opened is not checked, because in the row "missing folder" it cannot:
        // nodir does not exist, and FileExistsAt still has to answer false.
        const OpenFolder folder(slash == std::string::npos ? m_root : m_root + "/" + relative.substr(0, slash));
        // Without a slash, npos + 1 wraps to 0 and the whole name is passed; for "dir.d/inner.txt"
        // slash is 5 and "inner.txt" is passed. The length counts from the end, so it stays right
        // once the folder part is gone.
        QCOMPARE(FileExistsAt(folder, relative.substr(slash + 1), length), exists);
    }

    // The entries the lists leave out as hidden are the ones marked so, as
    // Explorer leaves them out. (Wine marks a Linux name with a leading "."
    // hidden as well, Windows does not: no row for it.)
    void entryHidden_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("attributes");   // -1: not made
        QTest::addColumn<bool>("hidden");
        QTest::newRow("plain") << QByteArray("plain.txt") << int(FILE_ATTRIBUTE_NORMAL) << false;
        QTest::newRow("read-only") << QByteArray("readonly.txt") << int(FILE_ATTRIBUTE_READONLY) << false;
        QTest::newRow("hidden") << QByteArray("hidden.txt") << int(FILE_ATTRIBUTE_HIDDEN) << true;
        // The system attribute alone is enough to count as hidden, while read-only is not.
        QTest::newRow("system") << QByteArray("system.txt") << int(FILE_ATTRIBUTE_SYSTEM) << true;
        QTest::newRow("missing") << QByteArray("missing.txt") << -1 << false;
    }
    void entryHidden()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, attributes);
        QFETCH(bool, hidden);
        const std::string path = m_root + "/" + Bytes(name);
        if (attributes >= 0) {
            WriteTo(path, "x");
            QVERIFY(SetFileAttributesW(Wide(path).c_str(), DWORD(attributes)));
        }
        QCOMPARE(EntryHidden(path), hidden);
        // The listing agrees: what is hidden is not listed.
        const NameTable listed = ReadEntries(m_root, EntryKind::File);
        bool found = false;
        for (std::size_t i = 0; i < listed.Size(); ++i)
            found = found || std::string(listed.At(i)) == Bytes(name);
        // A missing entry is not hidden, yet it cannot be listed either, so the expected value
        // also needs attributes >= 0.
        QCOMPARE(found, attributes >= 0 && !hidden);
    }
};

// Runs the tests without a GUI application. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_fileservices_win32)
#include "tst_fileservices_win32.moc"
