/*
 * Runs rename walks over files in a temporary folder and checks what they leave on disk, in the
 * panel, in the status and in the dialogs. A typical test starts from the fixture that init
 * rebuilds, makes its files, then hands a panel, the dialogs, the file services and the shared
 * walk state to a renaming. RenameList returns when its walk is over, so results are compared
 * right after the call. Changes in mid-walk come from zero timers, which fire when the walk lets
 * events through. Data tables check the wording of counts and questions.
 */
#include "name_rules/NameRules.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/HoldFolder.h"
#include "renaming/PlatformFileServices.h"
#include "renaming/RenameTexts.h"
#include "renaming/RenameWalk.h"
#include "renaming/WalkState.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/FakeStatus.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/renaming/TestFolder.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <utility>
#include <sys/stat.h>

class tst_renamewalk : public QObject {
    Q_OBJECT

private:
    // Assigning a new directory in init destroys the previous one, and QTemporaryDir removes its
    // tree on destruction, so files do not carry over between tests.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_folder;
    std::string m_other;
    ScriptedDialogs m_dialogs;
    PlatformFileServices m_files;
    // Passed to the walks and also used directly by tests to ask for a close. It outlives a single
    // walk, so init resets it; otherwise a request left by one test would be visible in the next.
    WalkState m_state;

    // Latin and Cyrillic names, byte-sorted.
    static Names Numbered(int count, bool upper)
    {
        Names names;
        for (int i = 0; i < count; ++i) {
            // Odd numbers get the Cyrillic stem, even ones the Latin: 0 gives "file 100000.txt", 1
            // gives "файл 100001.txt". Starting at 100000 keeps the numbers equally wide, so byte
            // order within a stem is also numeric order.
            const std::string stem = i % 2 ? (upper ? "ФАЙЛ " : "файл ") : (upper ? "FILE " : "file ");
            names.push_back(stem + std::to_string(100000 + i) + (upper ? ".TXT" : ".txt"));
        }
        // The index order alternates between the two stems, while the sorted order puts all Latin
        // names before the Cyrillic ones, whose UTF-8 bytes are higher. The result is compared
        // directly with FileNames.
        std::sort(names.begin(), names.end());
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        // A failure here makes Qt Test skip the test function that init was preparing.
        QVERIFY(m_tmp->isValid());
        m_folder = m_tmp->path().toStdString() + "/walked";
        m_other = m_tmp->path().toStdString() + "/other";
        MakeFolder(m_tmp->path().toStdString(), "walked");
        MakeFolder(m_tmp->path().toStdString(), "other");
        m_dialogs = ScriptedDialogs();
        m_state = WalkState();
    }

    // The row and the status line follow the walk at display rate, not once
    // per file; the row ends on the last row, the status on the outcome.
    void highlightsAtDisplayRate()
    {
        // The number of updates depends on how long the walk takes, so the checks below use a
        // loose bound, under 1500 for 3000 files, instead of an exact count.
        const int count = 3000;
        for (const auto& name : Numbered(count, false))
            MakeFile(m_folder, name);
        FakePanel panel(m_folder);
        FakeStatus status;

        // The fifth member is the status to report to; the other tests leave it out and run
        // without one.
        CaseRenaming({panel, m_dialogs, m_files, m_state, &status}, [] { return NameCase::Upper; }).RenameList();

        QCOMPARE(FileNames(m_folder), Numbered(count, true));
        QCOMPARE(panel.highlights.front(), 0);
        QCOMPARE(panel.highlights.back(), count - 1);
        QVERIFY2(panel.highlights.size() < std::size_t(count / 2),
                 qPrintable(QString::number(panel.highlights.size())));
        // Equal neighbours pass this check, but a step back to an earlier row does not.
        QVERIFY(std::is_sorted(panel.highlights.begin(), panel.highlights.end()));

        QVERIFY2(status.progress.size() < std::size_t(count / 2),
                 qPrintable(QString::number(status.progress.size())));
        // Progress runs from 0 to 2999: the last report comes before the last file is counted. The
        // full 3000 is seen in the single finished outcome below.
        QCOMPARE(status.progress.front().renamed, 0);
        QCOMPARE(status.progress.back().renamed, count - 1);
        for (std::size_t i = 0; i < status.progress.size(); ++i) {
            QCOMPARE(status.progress[i].total, count);
            if (i > 0)
                QVERIFY(status.progress[i].renamed >= status.progress[i - 1].renamed);
        }
        QCOMPARE(status.finished.size(), std::size_t(1));
        // The escape takes exactly four hex digits, so the zeros after 202F are ordinary text: a
        // 3, a narrow no-break space, then 000.
        QCOMPARE(WalkOutcomeText(status.finished[0]),
                 QStringLiteral("Переименовано 3\u202F000 из 3\u202F000"));
    }

    // A walk over given names (an undo's, in its plan's order) highlights
    // each one's first row as listed when it began; a name not listed, none.
    void namesHighlightTheirRows_data()
    {
        // The panel's list is "rows", the walk's input is "names", and "shown" holds the expected
        // row index for each name, with -1 for a name that is not in the list.
        QTest::addColumn<Names>("rows");
        QTest::addColumn<Names>("names");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("out of the list's order")
            << Names{"a", "b", "c", "d"} << Names{"c", "a", "d"} << QList<int>{2, 0, 3};
        QTest::newRow("one no longer listed") << Names{"a", "b", "c"} << Names{"b", "x", "c"} << QList<int>{1, -1, 2};
        // With b on rows 1 and 2, the expected index is 1, the first match; c is on row 3.
        QTest::newRow("one listed twice") << Names{"a", "b", "b", "c"} << Names{"c", "b"} << QList<int>{3, 1};
        QTest::newRow("one given twice") << Names{"a", "b"} << Names{"b", "a", "b"} << QList<int>{1, 0, 1};
        QTest::newRow("none listed") << Names{} << Names{"a", "b"} << QList<int>{-1, -1};
    }

    // The panel records one highlight more than there are names. For the names c, a, d over the
    // rows a, b, c, d it holds 2, 2, 0, 3: the starting highlight, then one for each file.
    void namesHighlightTheirRows()
    {
        QFETCH(Names, rows);
        QFETCH(Names, names);
        QFETCH(QList<int>, shown);
        FakePanel panel(m_folder);
        // The rows are set by hand and no such files exist on disk. That is enough here, because
        // the step passed to RunNames never touches the folder.
        panel.rows = rows;
        // The walk gets the held folder by reference, so this owner has to stay alive until
        // RunNames returns.
        const std::unique_ptr<IHeldFolder> held = HoldFolder(m_files, panel, FolderPrefix(m_folder));
        RenameWalk walk({panel, m_dialogs, m_files, m_state});
        // Each file takes longer than a frame, so that every one is shown.
        walk.RunNames(*held, names, [](IHeldFolder&, const std::string&) {
            QThread::msleep(RenameWalk::DisplayIntervalMs + 4);
            return RenameWalk::Step{FileOutcome::Skipped};
        });

        // The first one's row as the walk begins, then each one's in turn.
        QCOMPARE(QList<int>(panel.highlights.begin(), panel.highlights.end()), QList<int>{shown.front()} + shown);
    }

    void groupedNumbers_data()
    {
        // The underscore in the expected texts stands for the narrow no-break space, which is hard
        // to see in source; groupedNumbers swaps it in before comparing. The rows cover both sides
        // of the first group boundary, 999 and 1000, and a number with two separators.
        QTest::addColumn<long long>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0LL << "0";
        QTest::newRow("999") << 999LL << "999";
        QTest::newRow("1 000") << 1000LL << "1_000";
        QTest::newRow("12 400") << 12400LL << "12_400";
        QTest::newRow("100 000") << 100000LL << "100_000";
        QTest::newRow("1 234 567") << 1234567LL << "1_234_567";
    }

    void groupedNumbers()
    {
        QFETCH(long long, count);
        QFETCH(QString, text);
        QCOMPARE(GroupedNumber(count), text.replace(QLatin1Char('_'), QChar(0x202F)));
    }

    // Every count phrase agrees with its number, one and the teens included.
    void countPhrases_data()
    {
        // In Russian the last two digits pick the form: 21 and 101 take the singular, 22 takes the
        // form for two to four, while 11 and 111 go with the large numbers. The "toFiles" column
        // is dative and has just two forms, singular and plural.
        QTest::addColumn<long long>("count");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("toFiles");
        QTest::addColumn<QString>("formerNames");
        const QString many = QStringLiteral("прежние имена");
        QTest::newRow("0") << 0LL << "0 файлов" << "0 файлам" << many;
        // The singular "прежнее имя" belongs to a count of exactly 1. For 21 the file is singular
        // but the names stay plural.
        QTest::newRow("1") << 1LL << "1 файл" << "1 файлу" << "прежнее имя";
        QTest::newRow("2") << 2LL << "2 файла" << "2 файлам" << many;
        QTest::newRow("5") << 5LL << "5 файлов" << "5 файлам" << many;
        QTest::newRow("11") << 11LL << "11 файлов" << "11 файлам" << many;
        QTest::newRow("21") << 21LL << "21 файл" << "21 файлу" << many;
        QTest::newRow("22") << 22LL << "22 файла" << "22 файлам" << many;
        QTest::newRow("25") << 25LL << "25 файлов" << "25 файлам" << many;
        QTest::newRow("101") << 101LL << "101 файл" << "101 файлу" << many;
        QTest::newRow("111") << 111LL << "111 файлов" << "111 файлам" << many;
        QTest::newRow("1 000 000") << 1000000LL << "1_000_000 файлов" << "1_000_000 файлам" << many;
    }

    void countPhrases()
    {
        QFETCH(long long, count);
        QFETCH(QString, files);
        QFETCH(QString, toFiles);
        QFETCH(QString, formerNames);
        const QChar narrow(0x202F);
        QCOMPARE(CountPhrase(count, Counted::Files), files.replace(QLatin1Char('_'), narrow));
        QCOMPARE(CountPhrase(count, Counted::ToFiles), toFiles.replace(QLatin1Char('_'), narrow));
        // This phrase carries no number, so there is no separator to replace.
        QCOMPARE(CountPhrase(count, Counted::FormerNames), formerNames);
    }

    // The questions and the closing message of an undo or a redo use the
    // phrases that fit their count.
    void takeBackTexts_data()
    {
        // The walk kind travels through the table as an int and is cast back to WalkKind in
        // takeBackTexts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("skipped");
        const int undo = int(WalkKind::Undo), redo = int(WalkKind::Redo);
        QTest::newRow("undo, 1") << undo << 1 << "Вернуть прежнее имя 1 файлу в папке «/d/Папка»?"
                                 << "Не удалось вернуть прежнее имя 1 файлу:";
        // Both rules meet in this row: plural former names beside a singular file.
        QTest::newRow("undo, 21") << undo << 21 << "Вернуть прежние имена 21 файлу в папке «/d/Папка»?"
                                  << "Не удалось вернуть прежние имена 21 файлу:";
        QTest::newRow("undo, 3") << undo << 3 << "Вернуть прежние имена 3 файлам в папке «/d/Папка»?"
                                 << "Не удалось вернуть прежние имена 3 файлам:";
        QTest::newRow("redo, 1") << redo << 1 << "Снова переименовать 1 файл в папке «/d/Папка»?"
                                 << "Не удалось снова переименовать 1 файл:";
        QTest::newRow("redo, 2") << redo << 2 << "Снова переименовать 2 файла в папке «/d/Папка»?"
                                 << "Не удалось снова переименовать 2 файла:";
        QTest::newRow("redo, 11") << redo << 11 << "Снова переименовать 11 файлов в папке «/d/Папка»?"
                                  << "Не удалось снова переименовать 11 файлов:";
    }

    void takeBackTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, skipped);
        const auto walk = static_cast<WalkKind>(kind);
        // The folder goes in with a trailing slash, and the expected question shows it without
        // one.
        QCOMPARE(TakeBackQuestionText(walk, count, "/d/Папка/"), question);
        // TakeBackSkippedText gets no separate count, so the number in its headline has to come
        // from the length of this list.
        std::vector<std::pair<std::string, TakeBackSkip>> left;
        for (int i = 0; i < count; ++i) {
            // Appended, not "f" + std::to_string(i): GCC 12 at -O3 takes that
            // insert at the front for an overlapping copy (-Wrestrict, GCC bug 105329).
            std::string name = "f";
            name += std::to_string(i);
            left.emplace_back(std::move(name), TakeBackSkip::Gone);
        }
        // Only the first line, the headline, is compared; the text after the first line break is
        // not checked here.
        QCOMPARE(TakeBackSkippedText(walk, left).section(QLatin1Char('\n'), 0, 0), skipped);
    }

    // The list refilled during the walk: the walk keeps to the names and the
    // folder it started with, and never joins names from elsewhere to its folder.
    void listRefilledMeanwhile_data()
    {
        // 0 and 1 switch the panel to the other folder, which holds all four names or just b.doc;
        // 2 stays in the folder but changes the mask.
        QTest::addColumn<int>("change");
        QTest::newRow("other folder, same names") << 0;
        QTest::newRow("other folder, fewer names") << 1;
        QTest::newRow("mask matching nothing") << 2;
    }

    void listRefilledMeanwhile()
    {
        QFETCH(int, change);
        const Names names{"a.doc", "b.doc", "c.doc", "d.doc"};
        for (const auto& name : names)
            MakeFile(m_folder, name);
        for (const auto& name : change == 0 ? names : Names{"b.doc"})
            MakeFile(m_other, name);
        // This file lies outside the "*.doc" mask, so it must keep its lower-case name.
        MakeFile(m_folder, "zzz.txt");
        FakePanel panel(m_folder, "*.doc");
        bool changed = false;
        // No event loop runs in the test itself, so the timer waits until the walk processes
        // events. The check of "changed" below proves that it fired before RenameList returned.
        QTimer::singleShot(0, [&] {
            changed = true;
            if (change == 2)
                panel.SetMask("*.none");
            else
                panel.SetFolder(m_other);
        });

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QVERIFY(changed);
        QCOMPARE(FileNames(m_folder), (Names{"A.DOC", "B.DOC", "C.DOC", "D.DOC", "zzz.txt"}));
        QCOMPARE(FileNames(m_other), change == 0 ? names : Names{"b.doc"});
        QVERIFY(m_dialogs.calls.isEmpty());
        QCOMPARE(panel.rereads, 1);
    }

    // The walk's folder moved away and another put in its place: the walk
    // renames in the folder it listed, nothing in the newcomer.
    void folderReplacedMeanwhile()
    {
        const Names names{"a.doc", "b.doc", "c.doc"};
        for (const auto& name : names)
            MakeFile(m_folder, name);
        const std::string moved = m_tmp->path().toStdString() + "/moved";
        FakePanel panel(m_folder);
        bool replaced = false;
        QTimer::singleShot(0, [&] {
            // The new folder is made only if the move succeeded, and "replaced" is true only if
            // both calls did.
            replaced = rename(m_folder.c_str(), moved.c_str()) == 0 && mkdir(m_folder.c_str(), 0755) == 0;
            // The newcomer gets the same file names, so a walk that went by path would find them
            // and rename the wrong files.
            for (const auto& name : names)
                MakeFile(m_folder, name);
        });

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QVERIFY(replaced);
        QCOMPARE(FileNames(moved), (Names{"A.DOC", "B.DOC", "C.DOC"}));
        QCOMPARE(FileNames(m_folder), names);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // Asked to close while the walk lets messages through: it stops before the next file.
    void closeRequestEndsTheWalk()
    {
        const Names names{"a.doc", "b.doc", "c.doc"};
        for (const auto& name : names)
            MakeFile(m_folder, name);
        FakePanel panel(m_folder);
        bool runningWhenAsked = false;
        QTimer::singleShot(0, [&] {
            // Recorded inside the callback because Running is false again once RenameList returns.
            runningWhenAsked = m_state.Running();
            m_state.RequestClose();
        });

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QVERIFY(runningWhenAsked);
        // The request arrives before the first rename, so all three names are unchanged. The panel
        // is still reread once.
        QCOMPARE(FileNames(m_folder), names);
        QCOMPARE(panel.rereads, 1);
        QVERIFY(!m_state.Running());
        // Taking the request also clears it: the first call returns true, the second false.
        QVERIFY(m_state.TakeCloseRequest());
        QVERIFY(!m_state.TakeCloseRequest());
    }

    // Asked to close while a conflict question is open: that file is the last one.
    void closeRequestDuringAQuestion()
    {
        for (const char* name : {"a.doc", "b.txt", "c.doc"})
            MakeFile(m_folder, name);
        FakePanel panel(m_folder);
        // Yes lets the walk go on after a conflict, so c.doc keeping its name must come from the
        // close request and not from the answer. The question is about b.txt, which already has
        // the new extension.
        m_dialogs.answers = {mrYes};
        m_dialogs.onCall = [&] { m_state.RequestClose(); };

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameList();

        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt", "c.doc"}));
        QCOMPARE(m_dialogs.calls.size(), 1);
        QCOMPARE(panel.rereads, 1);
        // The request outlasts the walk, so the caller can still act on it afterwards.
        QVERIFY(m_state.TakeCloseRequest());
    }

    // A new walk does not inherit a close request that was already served.
    void newWalkStartsWithoutARequest()
    {
        MakeFile(m_folder, "a.doc");
        FakePanel panel(m_folder);
        // Made while no walk is running; the walk below must drop it and rename the file, not stop
        // at once.
        m_state.RequestClose();

        CaseRenaming({panel, m_dialogs, m_files, m_state}, [] { return NameCase::Upper; }).RenameList();

        QCOMPARE(FileNames(m_folder), Names{"A.DOC"});
        QVERIFY(!m_state.CloseRequested());
    }
};

// The class is defined in a .cpp file, so the moc output has to be included after it. QTEST_MAIN
// also creates the application object that timers and event processing need.
QTEST_MAIN(tst_renamewalk)
#include "tst_renamewalk.moc"
