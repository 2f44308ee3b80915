/*
 * Runs ExtRenaming on real files in the fixture's folder and checks three outcomes: the names left
 * on disk, the dialogs shown and the state of the panel. A test makes its files first and
 * constructs FakePanel after them, because the panel takes its rows from the folder as it then
 * stands. Answers to expected questions are queued in m_dialogs before the command starts.
 * RenameList walks the whole list, while RenameFile handles the selected row only, so tests of the
 * latter set the index beforehand. The extension reaches the command through a callback, as typed.
 */
#include "platform/PlatformErrors.h"
#include "renaming/ExtRenaming.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/RenamingFixture.h"

#include <QtTest>

#include <algorithm>

class tst_extrenaming : public RenamingFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and again before each data row. The tests
    // compare whole folder listings, so files left by an earlier row would break them.
    void init() { QVERIFY(Begin()); }
    void cleanup() { End(); }

    // Walks that end without a question: every conflict is answered by the queue.
    void walk_data()
    {
        // Every row below must stream its values in this column order and with exactly these
        // types, which is why empty lists are spelled out as QList<int>{} and QStringList{}.
        QTest::addColumn<QString>("ext");
        QTest::addColumn<Names>("before");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("texts");

        // One name for each shape: a plain extension, a double one where only the last part
        // changes, none at all, where a dot is added too, and a Cyrillic name whose extension
        // differs from the new one in case alone.
        const Names mixed{"report.doc", "archive.tar.gz", "README", "Отчёт.TXT"};
        const Names mixedTxt{"report.txt", "archive.tar.txt", "README.txt", "Отчёт.txt"};
#ifdef _WIN32
        // Windows' volumes ignore case: «Отчёт.TXT» is in the way of «Отчёт.txt».
        const Names mixedWin{"report.txt", "archive.tar.txt", "README.txt", "Отчёт.TXT"};
        QTest::newRow("txt") << "txt" << mixed << QList<int>{mrYes} << mixedWin
                             << QStringList{ExistsQuestion("Отчёт.txt")};
        // Spaces around the extension and its leading dot are dropped, so "  .txt " must give the
        // same names as "txt".
        QTest::newRow(".txt with spaces") << "  .txt " << mixed << QList<int>{mrYes} << mixedWin
                                          << QStringList{ExistsQuestion("Отчёт.txt")};
#else
        QTest::newRow("txt") << "txt" << mixed << QList<int>{} << mixedTxt << QStringList{};
        QTest::newRow(".txt with spaces") << "  .txt " << mixed << QList<int>{} << mixedTxt
                                          << QStringList{};
#endif
        QTest::newRow("Cyrillic extension") << "док" << Names{"a.doc"} << QList<int>{}
                                            << Names{"a.док"} << QStringList{};
        // The file itself is in the way: Yes skips it and goes on.
        QTest::newRow("already has it, Yes")
            << "txt" << Names{"a.txt", "b.doc"} << QList<int>{mrYes}
            << Names{"a.txt", "b.txt"} << QStringList{ExistsQuestion("a.txt")};
        // mrCancel counts as a skip, just like Yes: a.txt stays and the walk still reaches b.doc.
        QTest::newRow("close box skips")
            << "txt" << Names{"a.txt", "b.doc"} << QList<int>{mrCancel}
            << Names{"a.txt", "b.txt"} << QStringList{ExistsQuestion("a.txt")};
#ifndef _WIN32
        // A Windows-1251 stem and the typed UTF-8 extension are each shown as what they are.
        QTest::newRow("Cyrillic extension on a name not UTF-8, in the way")
            << "док" << Names{"\xCF\xF0.doc", "\xCF\xF0.док"} << QList<int>{mrYes, mrYes}
            << Names{"\xCF\xF0.doc", "\xCF\xF0.док"}
            << QStringList{ExistsQuestion("Пр.док"), ExistsQuestion("Пр.док")};
#endif
        // Abort undoes nothing: a.doc is already a.txt when b.txt raises the question, and c.doc
        // is never reached.
        QTest::newRow("Abort ends the walk")
            << "txt" << Names{"a.doc", "b.txt", "c.doc"} << QList<int>{mrAbort}
            << Names{"a.txt", "b.txt", "c.doc"} << QStringList{ExistsQuestion("b.txt")};
        // Two questions with the same text come from two rows: a.doc is blocked by a.txt, then
        // a.txt is blocked by itself. b.doc is free to change.
        QTest::newRow("another file in the way")
            << "txt" << Names{"a.doc", "a.txt", "b.doc"} << QList<int>{mrYes, mrYes}
            << Names{"a.doc", "a.txt", "b.txt"}
            << QStringList{ExistsQuestion("a.txt"), ExistsQuestion("a.txt")};
        // The pattern finds each file itself.
        QTest::newRow("star")
            << "*" << Names{"a.doc", "b"} << QList<int>{mrYes, mrYes}
            << Names{"a.doc", "b"} << QStringList{ExistsQuestion("a.*"), ExistsQuestion("b.*")};
        // The confirmation comes once for the whole walk, not once per file, and only the last
        // extension goes: x.tar.gz becomes x.tar.
        QTest::newRow("removal, OK") << "" << Names{"report.doc", "x.tar.gz"} << QList<int>{mrOk}
                                     << Names{"report", "x.tar"} << QStringList{RemoveQuestion()};
        // A name without extension is its own new name.
        QTest::newRow("removal, no extension")
            << " " << Names{"README", "a.doc"} << QList<int>{mrOk, mrYes}
            << Names{"README", "a"} << QStringList{RemoveQuestion(), ExistsQuestion("README")};
        QTest::newRow("removal, Cancel") << "" << Names{"a.doc"} << QList<int>{mrCancel}
                                         << Names{"a.doc"} << QStringList{RemoveQuestion()};
        // Removal goes ahead on mrOk alone; any other result must leave the files as they are.
        QTest::newRow("removal, Abort is no OK") << "" << Names{"a.doc"} << QList<int>{mrAbort}
                                                 << Names{"a.doc"} << QStringList{RemoveQuestion()};
    }

    void walk()
    {
        QFETCH(QString, ext);
        QFETCH(Names, before);
        QFETCH(QList<int>, answers);
        QFETCH(Names, after);
        QFETCH(QStringList, texts);
        MakeFiles(m_folder, before);
        FakePanel panel(m_folder);
        m_dialogs.answers = answers;

        // toStdString gives UTF-8, so a Cyrillic extension arrives as UTF-8 bytes.
        ExtRenaming({panel, m_dialogs, m_files, m_state}, [&] { return ext.toStdString(); }).RenameList();

        QCOMPARE(FileNames(m_folder), Sorted(after));
        QCOMPARE(m_dialogs.Texts(), texts);
        // An answer left over would mean that an expected question was never asked.
        QVERIFY(m_dialogs.answers.isEmpty());
        // Holds for the refused and aborted rows too: the panel is reread once however the walk
        // ends.
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(Sorted(panel.rows), Sorted(after));
        QVERIFY(!m_state.Running());
    }

    void dialogKinds()
    {
        MakeFiles(m_folder, {"a.txt"});
        FakePanel panel(m_folder);
        // One answer for each of the three commands below, in order: the walk blocked by a.txt
        // itself, the single file blocked the same way, and the confirmed removal that finally
        // leaves "a".
        m_dialogs.answers = {mrYes, mrOk, mrOk};
        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameList();
        panel.SetItemIndex(0);
        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameFile();
        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string(); }).RenameList();

        QCOMPARE(FileNames(m_folder), Names{"a"});
        QCOMPARE(m_dialogs.Texts(), (QStringList{ExistsQuestion("a.txt"),
                                                QStringLiteral("Файл с именем a.txt уже есть"), RemoveQuestion()}));
        QCOMPARE(m_dialogs.calls[0].type, int(mtError));
        // A walk offers Yes or Abort because more files may follow; the single file below gets a
        // bare OK, as there is nothing left to decide.
        QCOMPARE(m_dialogs.calls[0].buttons, unsigned(mbYes | mbAbort));
        QCOMPARE(m_dialogs.calls[1].type, int(mtError));
        QCOMPARE(m_dialogs.calls[1].buttons, unsigned(mbOK));
        QCOMPARE(m_dialogs.calls[2].type, int(mtConfirmation));
        QCOMPARE(m_dialogs.calls[2].buttons, unsigned(mbOK | mbCancel));
        for (const auto& call : m_dialogs.calls)
            QVERIFY(!call.plain);
    }

    // A folder is no file in the way: the rename is tried, fails, and is reported.
    void folderBearingTheNewName()
    {
        MakeFiles(m_folder, {"x.doc", "y.doc"});
        MakeFolder(m_folder, "x.txt");
        FakePanel panel(m_folder);

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameList();

        // The listing holds files only, so the folder x.txt is absent from it. y.doc is renamed
        // after the failure, which shows that the walk went on.
        QCOMPARE(FileNames(m_folder), (Names{"x.doc", "y.txt"}));
        QCOMPARE(m_dialogs.calls.size(), 1);
        QVERIFY(m_dialogs.calls[0].plain);
        QCOMPARE(m_dialogs.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(m_tmp->path() + QStringLiteral("/x.doc"))));
    }

    // Listed twice: renamed at the first row, in its own way at the second.
    void doublesFromTwoMaskParts()
    {
        MakeFiles(m_folder, {"a.txt", "b.doc"});
        // Both mask parts match a.txt, since masks ignore case here, and the list keeps the
        // double.
        FakePanel panel(m_folder, "*.txt;*.TXT");
        QCOMPARE(panel.rows, (Names{"a.txt", "a.txt"}));
        m_dialogs.answers = {mrYes};

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("md"); }).RenameList();

        QCOMPARE(FileNames(m_folder), (Names{"a.md", "b.doc"}));
        // Row 0 turns a.txt into a.md. Row 1 still says a.txt, finds a.md in the way and asks; Yes
        // skips it.
        QCOMPARE(m_dialogs.Texts(), QStringList{ExistsQuestion("a.md")});
        // After the reread a.md fits neither mask part, and b.doc never did.
        QVERIFY(panel.rows.empty());
    }

    // A path separator in the extension must not move files out of the folder.
    void separatorInExtensionRenamesNothing()
    {
        MakeFiles(m_folder, {"a.doc"});
        // Makes the escape possible: "a." joined with "/../../escaped" resolves through this
        // folder to the parent of m_folder. Without it the rename could fail merely for want of a
        // folder, and the test would prove nothing.
        MakeFolder(m_folder, "a.");
        FakePanel panel(m_folder);
        const std::string outside = m_folder + "/../escaped";
        // A file already there would make the same check after the command meaningless.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(outside)));

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("/../../escaped"); })
            .RenameList();

        QCOMPARE(FileNames(m_folder), Names{"a.doc"});
        QVERIFY(!QFileInfo::exists(QString::fromStdString(outside)));
        QCOMPARE(m_dialogs.calls.size(), 1);
        QVERIFY(m_dialogs.calls[0].plain);
    }

    void emptyListStillAsksWhenRemoving()
    {
        FakePanel panel(m_folder);
        // The question is asked before the list is looked at, so an answer is needed even with no
        // rows.
        m_dialogs.answers = {mrOk};

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string(); }).RenameList();

        QCOMPARE(m_dialogs.Texts(), QStringList{RemoveQuestion()});
        QCOMPARE(panel.rereads, 1);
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
        // The row is looked up by name, so the test does not depend on how the panel sorts U+FFFD
        // against Latin letters.
        const auto row = std::find(panel.rows.begin(), panel.rows.end(), lossy);
        QVERIFY(row != panel.rows.end());
        panel.SetItemIndex(int(row - panel.rows.begin()));

        ExtRenaming command({panel, m_dialogs, m_files, m_state}, [] { return std::string("doc"); });
        single ? command.RenameFile() : command.RenameList();

#ifdef _WIN32
        QCOMPARE(FileNames(m_folder), Sorted(Names{single ? "b.TXT" : "b.doc", lossy}));
        QCOMPARE(m_dialogs.Texts(),
                 QStringList{LossyNameMessage(Shown(m_tmp->path() + QLatin1Char('/') + QString::fromStdString(lossy)))});
        QVERIFY(m_dialogs.calls[0].plain);
#else
        // The bytes of the stem stay as they were and only the extension is replaced. The single
        // run leaves b.TXT alone because it is not the selected row.
        QCOMPARE(FileNames(m_folder), Sorted(Names{single ? "b.TXT" : "b.doc", "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD.doc"}));
        QVERIFY(m_dialogs.calls.isEmpty());
#endif
        QCOMPARE(panel.rereads, 1);
    }

    void singleFile_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("row");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("texts");
        const Names before{"a.doc", "b.doc", "c.txt"};
        QTest::newRow("new extension") << "txt" << 1 << Names{"a.doc", "b.txt", "c.txt"} << QStringList{};
        // Unlike the walk, a single file loses its extension without a confirmation.
        QTest::newRow("removes without asking") << "" << 0 << Names{"a", "b.doc", "c.txt"}
                                                << QStringList{};
        QTest::newRow("in the way") << ".txt" << 2 << Names{"a.doc", "b.doc", "c.txt"}
                                    << QStringList{QStringLiteral("Файл с именем c.txt уже есть")};
    }

    void singleFile()
    {
        QFETCH(QString, ext);
        QFETCH(int, row);
        QFETCH(Names, after);
        QFETCH(QStringList, texts);
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.txt"});
        FakePanel panel(m_folder);
        panel.SetItemIndex(row);
        // Clears what the setup recorded, so that the check below counts only the highlights made
        // by the command.
        panel.highlights.clear();

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [&] { return ext.toStdString(); }).RenameFile();

        QCOMPARE(FileNames(m_folder), after);
        QCOMPARE(m_dialogs.Texts(), texts);
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(panel.highlights, std::vector<int>{row});
        QCOMPARE(panel.ItemIndex(), row);
    }

    // The renamed file leaves a masked list: the remembered row holds the next one, or nothing.
    void singleFileLeavingTheMask()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        FakePanel panel(m_folder, "*.doc");
        panel.SetItemIndex(1);

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameFile();

        QCOMPARE(panel.rows, Names{"a.doc"});
        // Index 1 was remembered, but the reread leaves one row, so nothing is selected.
        QCOMPARE(panel.ItemIndex(), -1);
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.txt"}));
    }

    void singleFileOnEmptyList()
    {
        FakePanel panel(m_folder);

        QVERIFY_THROWS_EXCEPTION(EListError,
            ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameFile());
        // The error comes before any reread or dialog, and the running state must not stay set
        // after the throw.
        QCOMPARE(panel.rereads, 0);
        QVERIFY(m_dialogs.calls.isEmpty());
        QVERIFY(!m_state.Running());
    }
};

QTEST_MAIN(tst_extrenaming)
#include "tst_extrenaming.moc"
