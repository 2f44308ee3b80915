#include "platform/PlatformErrors.h"
#include "renaming/CaseRenaming.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/RenamingFixture.h"

#include <QtTest>

#include <algorithm>

#ifdef _WIN32
#include "platform/win32/WideNames.h"

#include <windows.h>

namespace {

// Opens the file without sharing anything: no other call can rename it meanwhile.
HANDLE Hold(const std::string& path)
{
    std::wstring wide;
    WidePath(path, wide);
    return CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

} // namespace
#endif

class tst_caserenaming : public RenamingFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row; the tests rely on an empty folder_,
    // because they compare its whole listing.
    void init() { QVERIFY(Begin()); }
    void cleanup() { End(); }

    void walk_data()
    {
        QTest::addColumn<NameCase>("mode");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");

        QTest::newRow("lower Latin") << NameCase::Lower << Names{"My REPORT.TXT", "Readme"}
                                     << Names{"my report.txt", "readme"};
        QTest::newRow("lower Cyrillic") << NameCase::Lower << Names{"Отчёт.TXT", "ЁЛКА.Doc"}
                                        << Names{"отчёт.txt", "ёлка.doc"};
        QTest::newRow("upper Cyrillic") << NameCase::Upper << Names{"Отчёт.txt", "ёж.doc", "mixed Ы.txt"}
                                        << Names{"ОТЧЁТ.TXT", "ЁЖ.DOC", "MIXED Ы.TXT"};
        QTest::newRow("first capital") << NameCase::FirstCapital << Names{"my REPORT.TXT", "1abc.txt", "ёж.doc", "ЯБЛОКО"}
                                       << Names{"My report.txt", "1abc.txt", "Ёж.doc", "Яблоко"};
        QTest::newRow("already converted") << NameCase::Lower << Names{"abc.txt", "ёж"} << Names{"abc.txt", "ёж"};
#ifndef _WIN32
        // Windows-1251 bytes change by the Windows-1251 pairs; Windows' names
        // are always Unicode.
        QTest::newRow("not UTF-8") << NameCase::Upper << Names{"\xE0\xE1 ab.txt"} << Names{"\xC0\xC1 AB.TXT"};
        // On Linux U+FFFD is a character of the name's own, like any other.
        QTest::newRow("U+FFFD") << NameCase::Lower << Names{"\xEF\xBF\xBD ОТЧЁТ.TXT"}
                                << Names{"\xEF\xBF\xBD отчёт.txt"};
#endif
    }

    void walk()
    {
        QFETCH(NameCase, mode);
        QFETCH(Names, before);
        QFETCH(Names, after);
        MakeFiles(m_folder, before);
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [mode] { return mode; }).RenameList();

        QCOMPARE(FileNames(m_folder), Sorted(after));
        QVERIFY(m_dialogs.calls.isEmpty());
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(Sorted(panel.rows), Sorted(after));
        QVERIFY(!m_state.Running());
    }

    // «A.TXT» would land on «a.txt»: refused, reported once, both intact.
    void clashKeepsBoth()
    {
#ifdef _WIN32
        QSKIP("Windows' volumes hold no two names that differ in case alone");
#endif
        MakeFile(m_folder, "a.txt");
        MakeFile(m_folder, "A.TXT");
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameList();

        QCOMPARE(FileNames(m_folder), (Names{"A.TXT", "a.txt"}));
        QCOMPARE(FileContent(m_folder, "a.txt"), std::string("a.txt"));
        QCOMPARE(FileContent(m_folder, "A.TXT"), std::string("A.TXT"));
        QCOMPARE(m_dialogs.calls.size(), 1);
        QVERIFY(m_dialogs.calls[0].plain);
        QCOMPARE(m_dialogs.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/A.TXT"))));
    }

    // "с‘)" in Windows-1251 would become the UTF-8 bytes of "Ё)": the list
    // would show other letters, so the name stays and is reported; the walk goes on.
    void caseChangeThatWouldShowOtherLetters()
    {
#ifdef _WIN32
        QSKIP("Windows' names are always Unicode");
#endif
        MakeFile(m_folder, "\xF1\x91)");
        MakeFile(m_folder, "b.txt");
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QCOMPARE(FileNames(m_folder), (Names{"B.TXT", "\xF1\x91)"}));
        QCOMPARE(m_dialogs.calls.size(), 1);
        QVERIFY(m_dialogs.calls[0].text.startsWith(QStringLiteral("Проблема с файлом : ")));
    }

    // Folders in the way of two names: each failure is reported and the walk goes on.
    void failuresDoNotStopTheWalk()
    {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "Ж.TXT"})
            MakeFile(m_folder, name);
#ifdef _WIN32
        // Windows holds no folder beside a file of the same name in other
        // case; a file open without sharing is as firmly in the way.
        const HANDLE held[] = {Hold(m_folder + "/B.TXT"), Hold(m_folder + "/Ж.TXT")};
#else
        MakeFolder(m_folder, "b.txt");
        MakeFolder(m_folder, "ж.txt");
#endif
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameList();
#ifdef _WIN32
        for (const HANDLE h : held)
            CloseHandle(h);
#endif

        QCOMPARE(FileNames(m_folder), (Names{"B.TXT", "a.txt", "c.txt", "d.txt", "Ж.TXT"}));
        QCOMPARE(m_dialogs.calls.size(), 2);
        QCOMPARE(m_dialogs.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/B.TXT"))));
        QCOMPARE(m_dialogs.calls[1].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/Ж.TXT"))));
        QVERIFY(m_dialogs.calls[0].plain && m_dialogs.calls[1].plain);
        QCOMPARE(panel.rereads, 1);
    }

    // The message shows a name that is not UTF-8 read as Windows-1251; the file keeps its bytes.
    void messageDecodesForDisplayOnly()
    {
#ifdef _WIN32
        QSKIP("Windows' names are always Unicode");
#endif
        MakeFile(m_folder, "\xC0\xC1.TXT");
        MakeFolder(m_folder, "\xE0\xE1.txt");
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameList();

        QCOMPARE(FileNames(m_folder), Names{"\xC0\xC1.TXT"});
        QCOMPARE(m_dialogs.calls.size(), 1);
        QCOMPARE(m_dialogs.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/АБ.TXT"))));
    }

    // The mode is read at each file, not once per walk.
    void modeReadAtEachFile()
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            MakeFile(m_folder, name);
        FakePanel panel(m_folder);
        int asked = 0;

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [&] { return asked++ == 1 ? NameCase::Upper : NameCase::Lower; }).RenameList();

        QCOMPARE(FileNames(m_folder), (Names{"B.TXT", "a.txt", "c.txt"}));
        QCOMPARE(asked, 3);
    }

    void emptyList()
    {
        FakePanel panel(m_folder);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QCOMPARE(panel.highlights, std::vector<int>{0});
        QCOMPARE(panel.rereads, 1);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // On Windows a name holding U+FFFD came with letters lost (wine gives
    // the bytes of a Windows-1251 name so): shown, never renamed, and the walk
    // and the single file say why. On Linux it is renamed like any other.
    void nameHandedOverLossily_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("walk") << false;
        QTest::newRow("single file") << true;
    }

    void nameHandedOverLossily()
    {
        QFETCH(bool, single);
        const std::string lossy = "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD.TXT";
        MakeFiles(m_folder, {lossy, "b.TXT"});
        FakePanel panel(m_folder);
        const auto row = std::find(panel.rows.begin(), panel.rows.end(), lossy);
        QVERIFY(row != panel.rows.end());
        panel.SetItemIndex(int(row - panel.rows.begin()));

        CaseRenaming command({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; });
        single ? command.RenameFile() : command.RenameList();

#ifdef _WIN32
        QCOMPARE(FileNames(m_folder), Sorted(Names{single ? "b.TXT" : "b.txt", lossy}));
        QCOMPARE(m_dialogs.Texts(),
                 QStringList{LossyNameMessage(Shown(m_tmp->path() + QLatin1Char('/') + QString::fromStdString(lossy)))});
        QVERIFY(m_dialogs.calls[0].plain);
#else
        QCOMPARE(FileNames(m_folder), Sorted(Names{single ? "b.TXT" : "b.txt", "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD.txt"}));
        QVERIFY(m_dialogs.calls.isEmpty());
#endif
        QCOMPARE(panel.rereads, 1);
    }

    // The row points into the list before the rename: A, B, C. The expected names are in byte
    // order, where small letters follow capitals, so a.txt moves from first to last.
    void singleFile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Names>("after");
        QTest::newRow("first") << 0 << Names{"B.txt", "C.txt", "a.txt"};
        QTest::newRow("middle") << 1 << Names{"A.txt", "C.txt", "b.txt"};
        QTest::newRow("last") << 2 << Names{"A.txt", "B.txt", "c.txt"};
    }

    void singleFile()
    {
        QFETCH(int, row);
        QFETCH(Names, after);
        for (const char* name : {"A.txt", "B.txt", "C.txt"})
            MakeFile(m_folder, name);
        FakePanel panel(m_folder);
        panel.SetItemIndex(row);
        panel.highlights.clear();

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameFile();

        QCOMPARE(FileNames(m_folder), after);
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(panel.highlights, std::vector<int>{row});
        QCOMPARE(panel.ItemIndex(), row);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    void singleFileFailureIsReported()
    {
        MakeFile(m_folder, "A.txt");
#ifdef _WIN32
        const HANDLE held = Hold(m_folder + "/A.txt");
#else
        MakeFile(m_folder, "a.txt");
#endif
        FakePanel panel(m_folder);
        panel.SetItemIndex(0);
        QCOMPARE(panel.Item(0), std::string("A.txt"));

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameFile();

#ifdef _WIN32
        CloseHandle(held);
        QCOMPARE(FileNames(m_folder), (Names{"A.txt"}));
#else
        QCOMPARE(FileNames(m_folder), (Names{"A.txt", "a.txt"}));
#endif
        QCOMPARE(m_dialogs.calls.size(), 1);
        QCOMPARE(m_dialogs.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/A.txt"))));
        QCOMPARE(panel.ItemIndex(), 0);
    }

#ifdef _WIN32
    // Two names that differ in case alone (a Linux folder under wine; the
    // test drive s: holds them): neither can get the other's spelling, and
    // each keeps its name and its content, with no temporary name left.
    void twoSpellingsOfOneName()
    {
        const std::string drive = "S:";
        if (FileNames(drive) != Names{"NOTES.TXT", "Notes.txt"})
            QSKIP("no drive s: with NOTES.TXT and Notes.txt (made by tools/test-windows under wine)");
        FakePanel panel(drive);
        QCOMPARE(panel.Count(), 2);

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Lower; }).RenameList();

        QCOMPARE(FileNames(drive), (Names{"NOTES.TXT", "Notes.txt"}));
        QCOMPARE(FileContent(drive, "NOTES.TXT"), std::string("upper\n"));
        QCOMPARE(FileContent(drive, "Notes.txt"), std::string("mixed\n"));
        QCOMPARE(m_dialogs.calls.size(), 2);
    }
#endif

    // No row: the command ends with the list-index error before touching anything.
    void singleFileOnEmptyList()
    {
        FakePanel panel(m_folder);
        QCOMPARE(panel.ItemIndex(), -1);

        try {
            CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameFile();
            QFAIL("no error");
        } catch (const EListError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("List index out of bounds (-1)"));
        }
        QCOMPARE(panel.rereads, 0);
        QVERIFY(panel.highlights.empty());
        QVERIFY(!m_state.Running());
    }
};

QTEST_MAIN(tst_caserenaming)
#include "tst_caserenaming.moc"
