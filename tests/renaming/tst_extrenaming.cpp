/*
 * Checks replacing or removing the extension of file names, over a whole list and for a single
 * row, against real files on disk. Where dialogs need a choice, a test queues the answers in
 * dialogs_.answers before the command runs, and afterwards compares the texts shown, in order, and
 * the names left in the folder. Two kinds of message are told apart: dialogs with buttons, and
 * plain reports of a rename that failed. On a conflict the walk asks whether to go on, while the
 * single-file command just says the name is taken.
 */
#include "platform/PlatformErrors.h"
#include "renaming/ExtRenaming.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/RenamingFixture.h"

#include <QtTest>

class tst_extrenaming : public RenamingFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(Begin()); }
    void cleanup() { End(); }

    // Walks that end without a question: every conflict is answered by the queue.
    void walk_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<Names>("before");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("texts");

        const Names mixed{"report.doc", "archive.tar.gz", "README", "Отчёт.TXT"};
        // Only the part after the last dot is replaced, so archive.tar.gz becomes archive.tar.txt,
        // while README, which has no dot, gains the extension.
        const Names mixedTxt{"report.txt", "archive.tar.txt", "README.txt", "Отчёт.txt"};
#ifdef _WIN32
        // Windows' volumes ignore case: «Отчёт.TXT» is in the way of «Отчёт.txt».
        const Names mixedWin{"report.txt", "archive.tar.txt", "README.txt", "Отчёт.TXT"};
        QTest::newRow("txt") << "txt" << mixed << QList<int>{mrYes} << mixedWin
                             << QStringList{ExistsQuestion("Отчёт.txt")};
        QTest::newRow(".txt with spaces") << "  .txt " << mixed << QList<int>{mrYes} << mixedWin
                                          << QStringList{ExistsQuestion("Отчёт.txt")};
#else
        QTest::newRow("txt") << "txt" << mixed << QList<int>{} << mixedTxt << QStringList{};
        // Surrounding spaces and the leading dot are dropped, so this row expects the same result
        // as plain txt.
        QTest::newRow(".txt with spaces") << "  .txt " << mixed << QList<int>{} << mixedTxt
                                          << QStringList{};
#endif
        QTest::newRow("Cyrillic extension") << "док" << Names{"a.doc"} << QList<int>{}
                                            << Names{"a.док"} << QStringList{};
        // The file itself is in the way: Yes skips it and goes on.
        QTest::newRow("already has it, Yes")
            << "txt" << Names{"a.txt", "b.doc"} << QList<int>{mrYes}
            << Names{"a.txt", "b.txt"} << QStringList{ExistsQuestion("a.txt")};
        // Closing the dialog gives mrCancel, which counts as skipping the file, not as ending the
        // walk: b.doc is still renamed.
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
        // a.doc is renamed before the question and stays so; Abort at b.txt only keeps the walk
        // from reaching c.doc.
        QTest::newRow("Abort ends the walk")
            << "txt" << Names{"a.doc", "b.txt", "c.doc"} << QList<int>{mrAbort}
            << Names{"a.txt", "b.txt", "c.doc"} << QStringList{ExistsQuestion("b.txt")};
        // a.txt is asked about twice: first as the obstacle for a.doc, then as its own obstacle.
        // Hence two answers for three files.
        QTest::newRow("another file in the way")
            << "txt" << Names{"a.doc", "a.txt", "b.doc"} << QList<int>{mrYes, mrYes}
            << Names{"a.doc", "a.txt", "b.txt"}
            << QStringList{ExistsQuestion("a.txt"), ExistsQuestion("a.txt")};
        // The pattern finds each file itself.
        QTest::newRow("star")
            << "*" << Names{"a.doc", "b"} << QList<int>{mrYes, mrYes}
            << Names{"a.doc", "b"} << QStringList{ExistsQuestion("a.*"), ExistsQuestion("b.*")};
        // An empty extension means removal, confirmed once before the walk and not per file. Only
        // the last extension goes: x.tar.gz becomes x.tar.
        QTest::newRow("removal, OK") << "" << Names{"report.doc", "x.tar.gz"} << QList<int>{mrOk}
                                     << Names{"report", "x.tar"} << QStringList{RemoveQuestion()};
        // A name without extension is its own new name.
        QTest::newRow("removal, no extension")
            << " " << Names{"README", "a.doc"} << QList<int>{mrOk, mrYes}
            << Names{"README", "a"} << QStringList{RemoveQuestion(), ExistsQuestion("README")};
        // Cancel leaves the files alone, but walk() still expects one re-read of the list for this
        // row.
        QTest::newRow("removal, Cancel") << "" << Names{"a.doc"} << QList<int>{mrCancel}
                                         << Names{"a.doc"} << QStringList{RemoveQuestion()};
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
        MakeFiles(folder_, before);
        FakePanel panel(folder_);
        dialogs_.answers = answers;

        ExtRenaming(panel, dialogs_, files_, state_, [&] { return ext.toStdString(); }).RenameList();

        QCOMPARE(FileNames(folder_), Sorted(after));
        QCOMPARE(dialogs_.Texts(), texts);
        // An answer left in the queue would mean that an expected dialog did not appear.
        QVERIFY(dialogs_.answers.isEmpty());
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(Sorted(panel.rows), Sorted(after));
        QVERIFY(!state_.Running());
    }

    // Runs three commands in turn on one file to collect the walk's conflict question, the
    // single-file notice and the removal question. The order matters: the first two leave a.txt as
    // it is, and only the third renames it, to a.
    void dialogKinds()
    {
        MakeFiles(folder_, {"a.txt"});
        FakePanel panel(folder_);
        dialogs_.answers = {mrYes, mrOk, mrOk};
        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("txt"); }).RenameList();
        panel.SetItemIndex(0);
        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("txt"); }).RenameFile();
        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string(); }).RenameList();

        QCOMPARE(FileNames(folder_), Names{"a"});
        QCOMPARE(dialogs_.Texts(), (QStringList{ExistsQuestion("a.txt"),
                                                QStringLiteral("Файл с именем a.txt уже есть"), RemoveQuestion()}));
        QCOMPARE(dialogs_.calls[0].type, int(mtError));
        // The walk offers a choice, Yes to skip and Abort to stop; a single file leaves nothing to
        // go on with, so its notice has OK alone.
        QCOMPARE(dialogs_.calls[0].buttons, unsigned(mbYes | mbAbort));
        QCOMPARE(dialogs_.calls[1].type, int(mtError));
        QCOMPARE(dialogs_.calls[1].buttons, unsigned(mbOK));
        QCOMPARE(dialogs_.calls[2].type, int(mtConfirmation));
        QCOMPARE(dialogs_.calls[2].buttons, unsigned(mbOK | mbCancel));
        for (const auto& call : dialogs_.calls)
            QVERIFY(!call.plain);
    }

    // A folder is no file in the way: the rename is tried, fails, and is reported.
    void folderBearingTheNewName()
    {
        MakeFiles(folder_, {"x.doc", "y.doc"});
        MakeFolder(folder_, "x.txt");
        FakePanel panel(folder_);

        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("txt"); }).RenameList();

        QCOMPARE(FileNames(folder_), (Names{"x.doc", "y.txt"}));
        QCOMPARE(dialogs_.calls.size(), 1);
        QVERIFY(dialogs_.calls[0].plain);
        QCOMPARE(dialogs_.calls[0].text,
                 QStringLiteral("Проблема с файлом : \"%1\"").arg(Shown(tmp_->path() + QStringLiteral("/x.doc"))));
    }

    // Listed twice: renamed at the first row, in its own way at the second.
    void doublesFromTwoMaskParts()
    {
        MakeFiles(folder_, {"a.txt", "b.doc"});
        FakePanel panel(folder_, "*.txt;*.TXT");
        QCOMPARE(panel.rows, (Names{"a.txt", "a.txt"}));
        dialogs_.answers = {mrYes};

        // The first row turns a.txt into a.md. The second row still names a.txt, whose new name
        // a.md now exists, which brings the question that the queued Yes answers.
        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("md"); }).RenameList();

        QCOMPARE(FileNames(folder_), (Names{"a.md", "b.doc"}));
        QCOMPARE(dialogs_.Texts(), QStringList{ExistsQuestion("a.md")});
        // a.md matches neither part of the mask, so the re-read list is empty.
        QVERIFY(panel.rows.empty());
    }

    // A path separator in the extension must not move files out of the folder.
    void separatorInExtensionRenamesNothing()
    {
        MakeFiles(folder_, {"a.doc"});
        // The new name would be "a./../../escaped". This folder lets that path resolve: into "a.",
        // back to folder_, then to its parent. Without it the move could fail merely for want of a
        // folder, and the test would prove nothing about the separator.
        MakeFolder(folder_, "a.");
        FakePanel panel(folder_);
        const std::string outside = folder_ + "/../escaped";
        QVERIFY(!QFileInfo::exists(QString::fromStdString(outside)));

        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("/../../escaped"); })
            .RenameList();

        QCOMPARE(FileNames(folder_), Names{"a.doc"});
        QVERIFY(!QFileInfo::exists(QString::fromStdString(outside)));
        QCOMPARE(dialogs_.calls.size(), 1);
        QVERIFY(dialogs_.calls[0].plain);
    }

    // The removal question does not depend on there being rows: it appears, and the list is
    // re-read, even with nothing to rename.
    void emptyListStillAsksWhenRemoving()
    {
        FakePanel panel(folder_);
        dialogs_.answers = {mrOk};

        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string(); }).RenameList();

        QCOMPARE(dialogs_.Texts(), QStringList{RemoveQuestion()});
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
        // For one file, removal needs no confirmation, unlike in the walk.
        QTest::newRow("removes without asking") << "" << 0 << Names{"a", "b.doc", "c.txt"}
                                                << QStringList{};
        // c.txt already has the extension, so its new name is taken by the file itself and nothing
        // changes.
        QTest::newRow("in the way") << ".txt" << 2 << Names{"a.doc", "b.doc", "c.txt"}
                                    << QStringList{QStringLiteral("Файл с именем c.txt уже есть")};
    }

    void singleFile()
    {
        QFETCH(QString, ext);
        QFETCH(int, row);
        QFETCH(Names, after);
        QFETCH(QStringList, texts);
        MakeFiles(folder_, {"a.doc", "b.doc", "c.txt"});
        FakePanel panel(folder_);
        panel.SetItemIndex(row);
        panel.highlights.clear();

        ExtRenaming(panel, dialogs_, files_, state_, [&] { return ext.toStdString(); }).RenameFile();

        QCOMPARE(FileNames(folder_), after);
        QCOMPARE(dialogs_.Texts(), texts);
        QCOMPARE(panel.rereads, 1);
        QCOMPARE(panel.highlights, std::vector<int>{row});
        QCOMPARE(panel.ItemIndex(), row);
    }

    // The renamed file leaves a masked list: the remembered row holds the next one, or nothing.
    void singleFileLeavingTheMask()
    {
        MakeFiles(folder_, {"a.doc", "b.doc"});
        FakePanel panel(folder_, "*.doc");
        // Row 1 is b.doc. Once it is b.txt the mask drops it, one row is left, and index 1 no
        // longer exists, so the panel reports -1.
        panel.SetItemIndex(1);

        ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("txt"); }).RenameFile();

        QCOMPARE(panel.rows, Names{"a.doc"});
        QCOMPARE(panel.ItemIndex(), -1);
        QCOMPARE(FileNames(folder_), (Names{"a.doc", "b.txt"}));
    }

    // With no row selected the command throws before it shows a dialog or re-reads the list, and
    // the running mark is clear afterwards.
    void singleFileOnEmptyList()
    {
        FakePanel panel(folder_);

        QVERIFY_THROWS_EXCEPTION(EListError,
            ExtRenaming(panel, dialogs_, files_, state_, [] { return std::string("txt"); }).RenameFile());
        QCOMPARE(panel.rereads, 0);
        QVERIFY(dialogs_.calls.isEmpty());
        QVERIFY(!state_.Running());
    }
};

QTEST_MAIN(tst_extrenaming)
#include "tst_extrenaming.moc"
