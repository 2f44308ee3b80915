// Undo and redo of the renaming commands on real folders, from the plans in
// a state folder of the test's own: each undo runs on a fresh history, as a
// program started again would.
#ifndef _WIN32
#include "tests/platform/FuseVolume.h"
#include "tests/support/SmallTmpfs.h"
#endif
#include "platform/StateFiles.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenamePlan.h"
#include "renaming/RenameTexts.h"
#include "renaming/UndoRenaming.h"
#include "renaming/WalkTally.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/StoppingPanel.h"
#include "tests/renaming/RenamingFixture.h"

#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <utility>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum Meddle { Nothing, RenameOne, DeleteOne, TakeOldName, ReplaceOne, SwapFolder, UndoneElsewhere };
// How the plan a take-back would follow cannot be read.
enum PlanShape { Fifo, Empty, CutInHead, Link, CutAtEnd };
// The argument of a case command that writes upper case; any other writes lower case.
constexpr const char* Upper = "upper";

NameCase CaseOf(const QString& arg)
{
    return arg == QLatin1String(Upper) ? NameCase::Upper : NameCase::Lower;
}

// What another program does meanwhile, on UTF-8 paths on both systems.
std::filesystem::path Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

QString Question(long long count, const std::string& folder)
{
    return TakeBackQuestionText(WalkKind::Undo, count, folder + "/");
}

// Another program's file under name, made elsewhere first so that it
// cannot get the number of the file it replaces.
void ReplaceWithOther(const std::string& folder, const std::string& name)
{
    MakeFile(folder, ".other");
    std::filesystem::rename(Path(folder + "/.other"), Path(folder + "/" + name));
}

// Highlighting the row switches the case mode, as if the user had changed it.
class SwitchingPanel : public FakePanel {
public:
    SwitchingPanel(const std::string& folder, NameCase& mode) : FakePanel(folder), m_mode(mode) {}
    void SetItemIndex(int i) override
    {
        FakePanel::SetItemIndex(i);
        if (i == 1)
            m_mode = NameCase::Lower;
    }

private:
    NameCase& m_mode;
};

// Runs what another window does when the row given is highlighted.
class CallbackPanel : public FakePanel {
public:
    CallbackPanel(const std::string& folder, int row, std::function<void()> then)
        : FakePanel(folder), m_row(row), m_then(std::move(then))
    {
    }
    void SetItemIndex(int i) override
    {
        FakePanel::SetItemIndex(i);
        if (i == m_row && m_then)
            std::exchange(m_then, nullptr)();
    }

private:
    int m_row;
    std::function<void()> m_then;
};

#ifndef _WIN32
// When the entry was made, in nanoseconds since 1970; -1 where the file
// system keeps no birth time.
long long BornAt(const std::string& path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
        return -1;
    return static_cast<long long>(st.stx_btime.tv_sec) * 1000000000LL + st.stx_btime.tv_nsec;
}
#endif

QString Skipped(WalkKind kind, const std::string& name, TakeBackSkip why)
{
    return TakeBackSkippedText(kind, {{name, why}});
}

} // namespace

class tst_undorenaming : public RenamingFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_stateDir;

    // begun: a list command is begun ahead of its walk, as a command over
    // several folders begins the next one.
    void RunCommand(const QString& command, const QString& arg, RenameHistory& history, bool begun = false)
    {
        FakePanel panel(m_folder);
        if (command == "case-list") {
            CaseRenaming renaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [&] { return CaseOf(arg); });
            if (begun)
                renaming.BeginList();
            renaming.RenameList();
        } else if (command == "ext-list") {
            ExtRenaming renaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [&] { return arg.toStdString(); });
            if (begun)
                renaming.BeginList();
            renaming.RenameList();
        } else if (command == "case-file") {
            panel.SetItemIndex(0);
            CaseRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [&] { return CaseOf(arg); }).RenameFile();
        } else {
            panel.SetItemIndex(0);
            ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [&] { return arg.toStdString(); })
                .RenameFile();
        }
    }

    // Undo or redo through a history read afresh, answering the question with answer.
    bool TakeBack(bool undo, int answer = mrYes, const std::string& seenAs = {})
    {
        RenameHistory history;
        FakePanel panel(seenAs.empty() ? m_folder : seenAs);
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {answer};
        UndoRenaming command({panel, m_dialogs, m_files, m_state, nullptr, &history});
        return undo ? command.Undo() : command.Redo();
    }

    std::vector<std::string> Plans()
    {
        return StateFiles::List("history");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Begin());
        m_stateDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_stateDir->isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_stateDir->path()));
        qputenv("LOCALAPPDATA", m_stateDir->path().toUtf8());
    }
    void cleanup() { End(); }

    // A command, then maybe another program at work, then an undo from a
    // program started again: what was renamed and is still there goes back,
    // the rest is told once.
    void undo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<Names>("before");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<Names>("renamed");
        QTest::addColumn<int>("meddle");
        QTest::addColumn<QByteArray>("meddled");
        QTest::addColumn<int>("asked");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("told");

        const Names abc{"a.doc", "b.doc", "c.doc"};
        const Names abcTxt{"a.txt", "b.txt", "c.txt"};
        QTest::newRow("extension walk") << "ext-list" << "txt" << abc << QList<int>{} << abcTxt << int(Nothing)
                                        << QByteArray() << 3 << abc << QStringList{};
        // Not renamed, so not taken back: the file already under the new name stays.
        QTest::newRow("extension walk, conflict skipped")
            << "ext-list" << "txt" << Names{"a.doc", "b.doc", "b.txt"} << QList<int>{mrYes}
            << Names{"a.txt", "b.doc", "b.txt"} << int(Nothing) << QByteArray() << 1
            << Names{"a.doc", "b.doc", "b.txt"} << QStringList{};
        QTest::newRow("extension removed") << "ext-list" << "" << abc << QList<int>{mrOk}
                                           << Names{"a", "b", "c"} << int(Nothing) << QByteArray() << 3 << abc
                                           << QStringList{};
        QTest::newRow("single file, extension") << "ext-file" << "txt" << abc << QList<int>{}
                                                << Names{"a.txt", "b.doc", "c.doc"} << int(Nothing)
                                                << QByteArray() << 1 << abc << QStringList{};
#ifndef _WIN32
        const Names mixed{"Бег.doc", "MIX", "a.txt"};
        QTest::newRow("case walk") << "case-list" << QString(Upper) << mixed << QList<int>{}
                                   << Names{"A.TXT", "MIX", "БЕГ.DOC"} << int(Nothing) << QByteArray() << 2
                                   << Sorted(mixed) << QStringList{};
        QTest::newRow("single file, case") << "case-file" << QString(Upper) << abc << QList<int>{}
                                           << Names{"A.DOC", "b.doc", "c.doc"} << int(Nothing) << QByteArray()
                                           << 1 << abc << QStringList{};
        // A Windows-1251 name comes back to its exact bytes.
        QTest::newRow("case walk, name not UTF-8")
            << "case-list" << QString(Upper) << Names{"\xEF\xF0\xE8.txt"} << QList<int>{}
            << Names{"\xCF\xD0\xC8.TXT"} << int(Nothing) << QByteArray() << 1 << Names{"\xEF\xF0\xE8.txt"}
            << QStringList{};
        // U+FFFD is a character of the name's own on Linux: renamed and taken back.
        QTest::newRow("extension walk, U+FFFD")
            << "ext-list" << "txt" << Names{"\xEF\xBF\xBD.doc"} << QList<int>{} << Names{"\xEF\xBF\xBD.txt"}
            << int(Nothing) << QByteArray() << 1 << Names{"\xEF\xBF\xBD.doc"} << QStringList{};
#endif
        QTest::newRow("another program renamed one")
            << "ext-list" << "txt" << abc << QList<int>{} << abcTxt << int(RenameOne) << QByteArray("b.txt") << 2
            << Names{"a.doc", "c.doc", "moved"}
            << QStringList{"Не удалось вернуть прежнее имя 1 файлу:\n\"b.txt\" — файла больше нет под этим именем"};
        QTest::newRow("another program deleted one")
            << "ext-list" << "txt" << abc << QList<int>{} << abcTxt << int(DeleteOne) << QByteArray("b.txt") << 2
            << Names{"a.doc", "c.doc"}
            << QStringList{"Не удалось вернуть прежнее имя 1 файлу:\n\"b.txt\" — файла больше нет под этим именем"};
        QTest::newRow("another program took an old name")
            << "ext-list" << "txt" << abc << QList<int>{} << abcTxt << int(TakeOldName) << QByteArray("b.doc") << 3
            << Names{"a.doc", "b.doc", "b.txt", "c.doc"}
            << QStringList{"Не удалось вернуть прежнее имя 1 файлу:\n\"b.txt\" — прежнее имя занято"};
        QTest::newRow("another program put another file under a new name")
            << "ext-list" << "txt" << abc << QList<int>{} << abcTxt << int(ReplaceOne) << QByteArray("b.txt") << 2
            << Names{"a.doc", "b.txt", "c.doc"}
            << QStringList{"Не удалось вернуть прежнее имя 1 файлу:\n\"b.txt\" — под этим именем теперь другой файл"};
    }

    void undo()
    {
        QFETCH(QString, command);
        QFETCH(QString, arg);
        QFETCH(Names, before);
        QFETCH(QList<int>, answers);
        QFETCH(Names, renamed);
        QFETCH(int, meddle);
        QFETCH(QByteArray, meddled);
        QFETCH(int, asked);
        QFETCH(Names, after);
        QFETCH(QStringList, told);
        MakeFiles(m_folder, before);
        {
            RenameHistory history;
            m_dialogs.answers = answers;
            RunCommand(command, arg, history);
        }
        QCOMPARE(FileNames(m_folder), renamed);
        const std::string name = m_folder + "/" + meddled.toStdString();
        switch (meddle) {
        case RenameOne:
            std::filesystem::rename(Path(name), Path(m_folder + "/moved"));
            break;
        case DeleteOne:
            QVERIFY(std::filesystem::remove(Path(name)));
            break;
        case TakeOldName:
            MakeFile(m_folder, meddled.toStdString());
            break;
        case ReplaceOne:
            ReplaceWithOther(m_folder, meddled.toStdString());
            break;
        }

        QVERIFY(TakeBack(true));

        QCOMPARE(FileNames(m_folder), after);
        QStringList texts{Question(asked, m_folder)};
        texts += told;
        QCOMPARE(m_dialogs.Texts(), texts);
        // Every file back under an old name is the one that had it.
        for (const std::string& file : after)
            if (std::find(before.begin(), before.end(), file) != before.end())
                QCOMPARE(FileContent(m_folder, file), file);
    }

    // A plan whose names hold U+FFFD, as an older version left it under wine
    // (a Windows-1251 name comes through as such characters): on Windows the
    // undo moves no such name, and its walk says why; on Linux U+FFFD is a
    // character of the name's own, and the name goes back.
    void lossyNameNeverMovedBack()
    {
        const std::string old = "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD.TXT";
        const std::string now = "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD.doc";
        MakeFiles(m_folder, {now});
        {
            const std::unique_ptr<IHeldFolder> held = m_files.Hold(m_folder + "/");
            const std::optional<FolderIdentity> identity = held->Identity();
            QVERIFY(identity);
            FileIdMap ids;
            QVERIFY(held->ReadIds(ids));
            QVERIFY(ids.count(now) == 1);
            RenamePlan plan;
            plan.folder = m_folder + "/";
            plan.identity = *identity;
            plan.command = "ext-list";
            plan.time = QDateTime::currentSecsSinceEpoch();
            plan.moves = {{old, now, ids.at(now)}};
            RenameHistory history;
            QVERIFY(!history.Record(plan).empty());
        }

        QVERIFY(TakeBack(true));

#ifdef _WIN32
        QCOMPARE(FileNames(m_folder), Names{now});
        QCOMPARE(m_dialogs.Texts(),
                 (QStringList{Question(1, m_folder),
                              LossyNameMessage(Shown(m_tmp->path() + QLatin1Char('/') + QString::fromStdString(now)))}));
#else
        QCOMPARE(FileNames(m_folder), Names{old});
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(1, m_folder)});
#endif
    }

    // "No" leaves everything as it is, and the command can still be undone.
    void undoDeclined()
    {
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        QVERIFY(TakeBack(true, mrNo));
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        // One file's former name, in the folder as the system writes it.
        QString shown = QString::fromStdString(m_folder);
#ifdef _WIN32
        shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
#endif
        QCOMPARE(m_dialogs.Texts(), QStringList{QStringLiteral("Вернуть прежнее имя 1 файлу в папке «%1»?").arg(shown)});
        QVERIFY(TakeBack(true, mrYes));
        QCOMPARE(FileNames(m_folder), Names{"a.doc"});
    }

    // Undo, redo and undo again; several levels in one folder; a new command
    // ends what could be redone.
    void levels()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
            RunCommand("ext-list", "htm", history);
        }
        QCOMPARE(FileNames(m_folder), (Names{"a.htm", "b.htm"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc"}));
        QVERIFY(!TakeBack(true));
        QVERIFY(TakeBack(false));
        QCOMPARE(m_dialogs.Texts(),
                 QStringList{TakeBackQuestionText(WalkKind::Redo, 2, m_folder + "/")});
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc"}));
        QVERIFY(TakeBack(false));
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.htm", "b.htm"}));
        QVERIFY(TakeBack(true));
        {
            RenameHistory history;
            RunCommand("ext-list", "rtf", history);
        }
        QVERIFY(!TakeBack(false));
        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt"}));
    }

    // A file listed twice, by two parts of the mask, goes back once and is
    // not reported.
    void fileListedTwice()
    {
        MakeFiles(m_folder, {"a.doc", "b.txt"});
        {
            RenameHistory history;
            FakePanel panel(m_folder, "*.doc;*.d*");
            QCOMPARE(panel.rows, (Names{"a.doc", "a.doc"}));
            ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [] { return std::string("rtf"); })
                .RenameList();
        }
        QCOMPARE(FileNames(m_folder), (Names{"a.rtf", "b.txt"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(1, m_folder)});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.txt"}));
    }

    // An undo stopped midway leaves the rest to the next undo; each of the
    // two can be redone, the newer first.
    void undoStoppedMidway()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        {
            RenameHistory history;
            StoppingPanel panel(m_folder, m_state, 2);
            m_dialogs.answers = {mrYes};
            QVERIFY(UndoRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}).Undo());
        }
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc", "c.txt"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(1, m_folder)});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc", "c.doc"}));
        QVERIFY(!TakeBack(true));
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc", "c.txt"}));
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt", "c.txt"}));
        QVERIFY(!TakeBack(false));
    }

    // The history of one folder is not another's, even under the same path.
    void otherFolders()
    {
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const std::string moved = m_folder + "-old";
        std::filesystem::rename(Path(m_folder), Path(moved));
        QVERIFY(std::filesystem::create_directory(Path(m_folder)));
        MakeFiles(m_folder, {"a.txt"});

        QVERIFY(!TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{PlanOfOtherFolderText(m_folder + "/")});
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        EmptyFolder(moved);
        std::filesystem::remove(Path(moved));
    }

    // The case changed between two files of a walk: the second file's new
    // name is written down before it moves, and the undo finds it.
    void changedMidway()
    {
        MakeFiles(m_folder, {"a.b", "Cd"});
        NameCase mode = NameCase::Upper;
        {
            RenameHistory history;
            SwitchingPanel panel(m_folder, mode);
            CaseRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [&] { return mode; }).RenameList();
        }
        QCOMPARE(FileNames(m_folder), (Names{"A.B", "cd"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(2, m_folder)});
        QCOMPARE(FileNames(m_folder), (Names{"Cd", "a.b"}));
    }

    // Another program at work while the question is open: the moves stay in
    // the folder that was checked, and move only the files that were checked;
    // a name gone meanwhile is told as gone, not as another file.
    void meddledDuringQuestion_data()
    {
        QTest::addColumn<int>("meddle");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("told"); // after the question
        const Names abc{"a.doc", "b.doc", "c.doc"};
#ifndef _WIN32
        QTest::newRow("folder moved away, a link to another folder in its place")
            << int(SwapFolder) << abc << QStringList{};
#endif
        QTest::newRow("one file replaced") << int(ReplaceOne) << Names{"a.doc", "b.txt", "c.doc"}
                                           << QStringList{Skipped(WalkKind::Undo, "b.txt", TakeBackSkip::Replaced)};
        QTest::newRow("one file deleted") << int(DeleteOne) << Names{"a.doc", "c.doc"}
                                          << QStringList{Skipped(WalkKind::Undo, "b.txt", TakeBackSkip::Gone)};
        // A second undo of the same command, asked in another window at the
        // same time and answered first.
        QTest::newRow("all taken back by another window")
            << int(UndoneElsewhere) << abc
            << QStringList{TakeBackSkippedText(WalkKind::Undo, {{"a.txt", TakeBackSkip::Gone},
                                                                {"b.txt", TakeBackSkip::Gone},
                                                                {"c.txt", TakeBackSkip::Gone}})};
    }

    void meddledDuringQuestion()
    {
        QFETCH(int, meddle);
        QFETCH(Names, after);
        QFETCH(QStringList, told);
        const Names abc{"a.doc", "b.doc", "c.doc"};
        MakeFiles(m_folder, abc);
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const std::string moved = m_folder + "-moved";
        const std::string other = m_folder + "-other";
        RenameHistory history;
        FakePanel panel(m_folder);
        m_dialogs.answers = {mrYes};
        bool meddled = false;
        m_dialogs.onCall = [&] {
            if (std::exchange(meddled, true))
                return;
            switch (meddle) {
            case SwapFolder:
                std::filesystem::rename(Path(m_folder), Path(moved));
                std::filesystem::create_directory(Path(other));
                MakeFiles(other, {"a.txt", "b.txt", "c.txt"});
                std::filesystem::create_directory_symlink(Path(other), Path(m_folder));
                break;
            case ReplaceOne:
                ReplaceWithOther(m_folder, "b.txt");
                break;
            case DeleteOne:
                std::filesystem::remove(Path(m_folder + "/b.txt"));
                break;
            case UndoneElsewhere: {
                RenameHistory otherHistory;
                FakePanel otherPanel(m_folder);
                ScriptedDialogs otherDialogs;
                otherDialogs.answers = {mrYes};
                PlatformFileServices otherFiles;
                WalkState otherState;
                UndoRenaming({otherPanel, otherDialogs, otherFiles, otherState, nullptr, &otherHistory}).Undo();
                break;
            }
            }
        };
        QVERIFY(UndoRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}).Undo());
        QStringList texts{Question(3, m_folder)};
        texts += told;
        if (meddle == SwapFolder) {
            const Names inOther = FileNames(other);
            const Names inMoved = FileNames(moved);
            std::filesystem::remove(Path(m_folder));
            std::filesystem::rename(Path(moved), Path(m_folder));
            EmptyFolder(other);
            std::filesystem::remove(Path(other));
            QCOMPARE(inOther, (Names{"a.txt", "b.txt", "c.txt"}));
            QCOMPARE(inMoved, after);
        } else {
            QCOMPARE(FileNames(m_folder), after);
        }
        if (meddle == ReplaceOne)
            QCOMPARE(FileContent(m_folder, "b.txt"), std::string(".other"));
        QCOMPARE(m_dialogs.Texts(), texts);
    }

    // An undo from another window while the command still runs does nothing
    // and says so; once the command has ended, all of it can be taken back.
    void undoWhileRunning()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.doc"});
        bool tried = false;
        Names seen;
        QStringList told;
        {
            RenameHistory history;
            CallbackPanel panel(m_folder, 2, [&] {
                RenameHistory otherHistory;
                FakePanel otherPanel(m_folder);
                ScriptedDialogs otherDialogs;
                otherDialogs.answers = {mrYes};
                PlatformFileServices otherFiles;
                WalkState otherState;
                tried = UndoRenaming({otherPanel, otherDialogs, otherFiles, otherState, nullptr, &otherHistory}).Undo();
                seen = FileNames(m_folder);
                told = otherDialogs.Texts();
            });
            ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [] { return std::string("txt"); })
                .RenameList();
        }
        QVERIFY(tried);
        QCOMPARE(told, QStringList{TakeBackBusyText(WalkKind::Undo, m_folder + "/")});
        QCOMPARE(seen, (Names{"a.txt", "b.txt", "c.doc"}));
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt", "c.txt"}));
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(3, m_folder)});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc", "c.doc"}));
    }

    // A command that renamed nothing is no undo step: the undo takes back the
    // command before it. An undo that finds nothing to move is no redo step.
    void emptySteps()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "rtf", history);
            MakeFiles(m_folder, {"a.txt", "b.txt"});
            // Both in the way, both passed over.
            FakePanel panel(m_folder, "*.rtf");
            m_dialogs.answers = {mrYes, mrYes};
            ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [] { return std::string("txt"); })
                .RenameList();
        }
        QCOMPARE(FileNames(m_folder), (Names{"a.rtf", "a.txt", "b.rtf", "b.txt"}));
        QCOMPARE(Plans().size(), std::size_t(1));
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(2, m_folder)});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "a.txt", "b.doc", "b.txt"}));

        // Redone, then put back by another program: the undo has nothing to
        // move, goes on to the step before, finds none, and leaves nothing to redo.
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.rtf", "a.txt", "b.rtf", "b.txt"}));
        std::filesystem::rename(Path(m_folder + "/a.rtf"), Path(m_folder + "/a.doc"));
        std::filesystem::rename(Path(m_folder + "/b.rtf"), Path(m_folder + "/b.doc"));
        QVERIFY(!TakeBack(true));
        QVERIFY(m_dialogs.calls.isEmpty());
        QVERIFY(!TakeBack(false));
        QVERIFY(!TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "a.txt", "b.doc", "b.txt"}));
    }

    // A list command begun ahead of its walk, as a command over several
    // folders begins the next folder while it walks one: walked, it is taken
    // back like any other; never walked (the command was stopped first),
    // it leaves no plan behind; begun while another command in the folder
    // is walked and taken back, it plans the names it was begun on.
    void begunAhead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("walked");
        QTest::addColumn<bool>("otherCommandMeanwhile");
        QTest::newRow("case, walked") << "case-list" << true << false;
        QTest::newRow("extension, walked") << "ext-list" << true << false;
        QTest::newRow("case, not walked") << "case-list" << false << false;
        QTest::newRow("extension, not walked") << "ext-list" << false << false;
        QTest::newRow("extension, another command meanwhile") << "ext-list" << true << true;
    }

    void begunAhead()
    {
        QFETCH(QString, command);
        QFETCH(bool, walked);
        QFETCH(bool, otherCommandMeanwhile);
        const Names before{"A.doc", "B.doc", "C.doc"};
        MakeFiles(m_folder, before);
        const QString arg = command == "case-list" ? "lower" : "txt";
        const Names after = command == "case-list" ? Names{"a.doc", "b.doc", "c.doc"} : Names{"A.txt", "B.txt", "C.txt"};
        {
            RenameHistory history;
            FakePanel panel(m_folder);
            const RenameContext context{panel, m_dialogs, m_files, m_state, nullptr, &history};
            std::unique_ptr<CaseRenaming> caseRenaming;
            std::unique_ptr<ExtRenaming> extRenaming;
            if (command == "case-list") {
                caseRenaming = std::make_unique<CaseRenaming>(context, [&] { return CaseOf(arg); });
                caseRenaming->BeginList();
            } else {
                extRenaming = std::make_unique<ExtRenaming>(context, [&] { return arg.toStdString(); });
                extRenaming->BeginList();
            }
            // Nothing moves before the walk.
            QCOMPARE(FileNames(m_folder), before);
            if (otherCommandMeanwhile) {
                RenameHistory other;
                RunCommand("case-list", "lower", other);
                QVERIFY(TakeBack(true));
                QCOMPARE(FileNames(m_folder), before);
                m_dialogs = ScriptedDialogs();
            }
            if (walked) {
                if (caseRenaming)
                    caseRenaming->RenameList();
                else
                    extRenaming->RenameList();
            }
        }
        QCOMPARE(FileNames(m_folder), walked ? Sorted(after) : before);
        if (!walked) {
            QVERIFY(Plans().empty());
            QVERIFY(!TakeBack(true));
            return;
        }
        QVERIFY(TakeBack(true));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(3, m_folder)});
        QCOMPARE(FileNames(m_folder), before);
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), Sorted(after));
    }

#ifndef _WIN32
    // Whatever else lies in the history folder under a plan's name is set
    // aside and told, never passed over, and never read whole when too big.
    void strangePlans_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a pipe, newest of all") << true;
        QTest::newRow("a plan too big to read") << false;
    }

    void strangePlans()
    {
        QFETCH(bool, pipe);
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const auto plans = Plans();
        QCOMPARE(plans.size(), std::size_t(1));
        const std::string historyFolder = StateFiles::Folder() + "/history/";
        const std::string strange = historyFolder + "99999999999999999999-1-1.plan";
        if (pipe) {
            QCOMPARE(::mkfifo(strange.c_str(), 0600), 0);
        } else {
            // The real plan's text, made far longer without using the disk.
            std::filesystem::copy_file(Path(historyFolder + plans[0]), Path(strange));
            std::filesystem::resize_file(Path(strange), RenameHistory::MaxPlanBytes + 1);
        }

        const bool undone = TakeBack(true);

        QVERIFY(QFile::exists(QString::fromStdString(strange + ".unreadable")));
        QVERIFY(!QFile::exists(QString::fromStdString(strange)));
        // Told, and that undo does nothing more; the next one takes back
        // the newest real command.
        QVERIFY(!undone);
        QCOMPARE(m_dialogs.Texts(), QStringList{pipe ? HistoryDamagedText() : PlanDamagedText(m_folder + "/")});
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), Names{"a.doc"});
    }

    // The plan the next undo (or redo) would follow cannot be read: it may
    // have been this folder's newest command, whatever folder its head would
    // have named. Told and set aside, and that one undo does nothing more;
    // the next one goes on to the command before.
    void unreadableNewestPlan_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("redo");
        const std::pair<const char*, PlanShape> shapes[] = {
            {"a pipe", Fifo}, {"empty", Empty}, {"cut in its head", CutInHead}, {"a symbolic link", Link}};
        for (const bool redo : {false, true})
            for (const auto& [name, shape] : shapes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(redo ? "redo" : "undo", name)))
                    << int(shape) << redo;
        // Its head read, the rest not: told as this folder's.
        QTest::newRow("undo, cut at its end") << int(CutAtEnd) << false;
    }

    void unreadableNewestPlan()
    {
        QFETCH(int, shape);
        QFETCH(bool, redo);
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        const auto command = [&](const char* mask, const char* ext) {
            RenameHistory history;
            FakePanel panel(m_folder, mask);
            ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [ext] { return std::string(ext); })
                .RenameList();
        };
        command("a.*", "txt");
        std::vector<std::string> before = Plans();
        command("b.*", "htm");
        if (redo) {
            QVERIFY(TakeBack(true));
            before = Plans();
            QVERIFY(TakeBack(true));
        }
        const Names shown = FileNames(m_folder);
        // What the last step wrote: its own plan first, then what was written about it.
        std::vector<std::string> added = Plans();
        std::erase_if(added, [&](const std::string& name) {
            return std::find(before.begin(), before.end(), name) != before.end();
        });
        std::sort(added.begin(), added.end());
        QVERIFY(!added.empty());
        const std::string path = StateFiles::Folder() + "/history/" + added.front();
        switch (shape) {
        case Fifo:
            QVERIFY(std::filesystem::remove(Path(path)));
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Empty:
            std::filesystem::resize_file(Path(path), 0);
            break;
        case CutInHead:
            std::filesystem::resize_file(Path(path), 40);
            break;
        case Link: {
            // To the plan itself, moved out of the history: a link is never followed.
            const std::string moved = m_stateDir->path().toStdString() + "/moved.plan";
            std::filesystem::rename(Path(path), Path(moved));
            std::filesystem::create_symlink(Path(moved), Path(path));
            break;
        }
        case CutAtEnd:
            std::filesystem::resize_file(Path(path), std::filesystem::file_size(Path(path)) - 30);
            break;
        }

        QVERIFY(!TakeBack(!redo));

        QCOMPARE(m_dialogs.Texts(),
                 QStringList{shape == CutAtEnd ? PlanDamagedText(m_folder + "/") : HistoryDamagedText()});
        QCOMPARE(FileNames(m_folder), shown);
        QVERIFY(std::filesystem::exists(std::filesystem::symlink_status(Path(path + ".unreadable"))));
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(Path(path))));
        QVERIFY(TakeBack(!redo));
        QCOMPARE(m_dialogs.Texts(),
                 QStringList{TakeBackQuestionText(redo ? WalkKind::Redo : WalkKind::Undo, 1, m_folder + "/")});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.htm"}));
    }

    // A command whose plan finds no room in the state folder still renames,
    // and no undo goes past it to the command before: it is marked in the
    // history in place of its plan, or, with no room even for the mark, in
    // the history it ran with.
    void planNotWritten_data()
    {
        QTest::addColumn<bool>("noRoomAtAll");
        QTest::addColumn<bool>("begun");
        QTest::newRow("no room for the plan") << false << false;
        QTest::newRow("no room at all") << true << false;
        // The plan written on a thread of its own, while a folder before is walked.
        QTest::newRow("begun ahead, no room for the plan") << false << true;
        QTest::newRow("begun ahead, no room at all") << true << true;
    }

    void planNotWritten()
    {
        QFETCH(bool, noRoomAtAll);
        QFETCH(bool, begun);
        const std::string state = m_stateDir->path().toStdString() + "/small";
        QVERIFY(std::filesystem::create_directory(Path(state)));
        const SmallTmpfs volume(state, "64k");
        if (!volume.ok())
            QSKIP(qPrintable(volume.skipReason()));
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
        MakeFiles(m_folder, {"a.doc"});
        RenameHistory history;
        RunCommand("ext-list", "txt", history);
        QCOMPARE(Plans().size(), std::size_t(1));
        // A plan of some 100 KiB.
        Names many;
        for (int i = 0; i < 3000; ++i) {
            // Appended: GCC 12 at -O3 takes "f" + a temporary for an overlapping copy (-Wrestrict).
            std::string name = "f";
            name += std::to_string(10000 + i);
            many.push_back(std::move(name));
        }
        MakeFiles(m_folder, many);
        if (noRoomAtAll)
            QVERIFY(volume.Fill());

        RunCommand("ext-list", "txt", history, begun);

        Names renamed{"a.txt"};
        for (const std::string& name : many)
            renamed.push_back(name + ".txt");
        QCOMPARE(FileNames(m_folder), Sorted(renamed));
        FakePanel panel(m_folder);
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes};
        UndoRenaming undo({panel, m_dialogs, m_files, m_state, nullptr, &history});
        QVERIFY(!undo.CanUndo());
        QVERIFY(!undo.Undo());
        QCOMPARE(m_dialogs.Texts(), QStringList{UnplannedCommandText(m_folder + "/")});
        // A program started again finds the mark as well.
        if (!noRoomAtAll) {
            QVERIFY(!TakeBack(true));
            QCOMPARE(m_dialogs.Texts(), QStringList{UnplannedCommandText(m_folder + "/")});
        }
        QCOMPARE(FileNames(m_folder), Sorted(renamed));
    }

    // A renamed file deleted, and a new file or link given its inode number
    // and its name, before the undo or while its question is open: the undo
    // leaves the newcomer as it is. Where the volume keeps no birth time
    // (ext2/3/4 made with 128-byte inodes), it gives the number again at once.
    void reusedNumber_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("duringQuestion");
        QTest::addColumn<int>("kind"); // -1: the test's own folder
        QTest::newRow("a new file") << false << false << -1;
        QTest::newRow("a new symbolic link") << true << false << -1;
        QTest::newRow("a new file, during the question") << false << true << -1;
        const int ext4 = FuseVolume::Ext4SmallInodes;
        QTest::newRow("a new file, ext4 with 128-byte inodes") << false << false << ext4;
        QTest::newRow("a new symbolic link, ext4 with 128-byte inodes") << true << false << ext4;
        QTest::newRow("a new file during the question, ext4 with 128-byte inodes") << false << true << ext4;
        QTest::newRow("a new file, ext3 with 128-byte inodes") << false << false << int(FuseVolume::Ext3SmallInodes);
        QTest::newRow("a new file, ext2 with 128-byte inodes") << false << false << int(FuseVolume::Ext2SmallInodes);
    }

    void reusedNumber()
    {
        QFETCH(bool, link);
        QFETCH(bool, duringQuestion);
        QFETCH(int, kind);
        std::unique_ptr<FuseVolume> volume;
        const std::string saved = m_folder;
        if (kind >= 0) {
            volume = std::make_unique<FuseVolume>(FuseVolume::Kind(kind));
            if (!volume->ok())
                QSKIP(qPrintable(volume->skipReason()));
            m_folder = volume->root() + "/files";
            QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
        }
        const auto back = qScopeGuard([&] {
            if (volume)
                EmptyFolder(m_folder);
            m_folder = saved;
        });
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const auto plans = Plans();
        QCOMPARE(plans.size(), std::size_t(1));
        const long long planned = RenameHistory::PlanTime(plans[0]);
        QVERIFY(planned > 0);
        const std::string renamed = m_folder + "/a.txt";
        if (BornAt(renamed) >= 0) {
            // The file system's clock ticks coarser than the plan's: what is
            // made from here on is born after the plan.
            const std::string probe = m_folder + "/.probe";
            QTRY_VERIFY([&] {
                MakeFile(m_folder, ".probe");
                const bool later = BornAt(probe) > planned;
                std::filesystem::remove(Path(probe));
                return later;
            }());
        } else if (!volume) {
            QSKIP("this file system keeps no birth time");
        }
        struct stat st {};
        QCOMPARE(::stat(renamed.c_str(), &st), 0);
        const ino_t number = st.st_ino;
        // The renamed file deleted, then new entries until one gets its
        // number again, which takes its name.
        const auto giveNumberAgain = [&] {
            if (::unlink(renamed.c_str()) != 0)
                return false;
            bool reused = false;
            std::vector<std::string> made;
            for (int i = 0; i < 2000 && !reused; ++i) {
                const std::string name = m_folder + "/.n" + std::to_string(i);
                if (!link)
                    MakeFile(m_folder, ".n" + std::to_string(i));
                else if (::symlink("a.doc", name.c_str()) != 0)
                    break;
                if (::lstat(name.c_str(), &st) == 0 && st.st_ino == number)
                    reused = ::rename(name.c_str(), renamed.c_str()) == 0;
                else
                    made.push_back(name);
            }
            for (const std::string& name : made)
                ::unlink(name.c_str());
            return reused;
        };
        bool reused = false;
        if (!duringQuestion && !(reused = giveNumberAgain()))
            QSKIP("the file system gave the number to no new entry");

        RenameHistory history;
        FakePanel panel(m_folder);
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes};
        if (duringQuestion)
            m_dialogs.onCall = [&] {
                if (!reused)
                    reused = giveNumberAgain();
            };
        QVERIFY(UndoRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}).Undo());

        if (!reused)
            QSKIP("the file system gave the number to no new entry");
        // There no birth time tells the newcomer from the renamed file.
        if (volume)
            QVERIFY(BornAt(renamed) < 0);
        // Where the id tells it, the newcomer is known from the folder's
        // reading, before any question; the birth time tells it only right
        // before the move.
        const QString skipped = Skipped(WalkKind::Undo, "a.txt", TakeBackSkip::Replaced);
        const QStringList told
            = volume && !duringQuestion ? QStringList{skipped} : QStringList{Question(1, m_folder), skipped};
        QCOMPARE(m_dialogs.Texts(), told);
        QVERIFY(::lstat(renamed.c_str(), &st) == 0 && st.st_ino == number);
        QVERIFY(::lstat((m_folder + "/a.doc").c_str(), &st) != 0);
    }
#endif

#ifndef _WIN32
    // A plan from when ids on a volume without birth times were the inode
    // numbers alone still undoes, and its undo can be redone.
    void planOfNumbersAlone()
    {
        FuseVolume volume{FuseVolume::Ext4SmallInodes};
        if (!volume.ok())
            QSKIP(qPrintable(volume.skipReason()));
        const std::string saved = m_folder;
        m_folder = volume.root() + "/files";
        QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
        const auto back = qScopeGuard([&] {
            EmptyFolder(m_folder);
            m_folder = saved;
        });
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const auto plans = Plans();
        QCOMPARE(plans.size(), std::size_t(1));
        QFile file(QString::fromStdString(StateFiles::Folder() + "/history/" + plans[0]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        RenamePlan plan;
        QCOMPARE(ReadPlan(std::string_view(text.constData(), std::size_t(text.size())), plan), PlanReading::Read);
        QCOMPARE(plan.moves.size(), std::size_t(2));
        for (PlannedMove& m : plan.moves) {
            struct stat st {};
            QCOMPARE(::stat((m_folder + "/" + m.to).c_str(), &st), 0);
            QVERIFY(m.id != st.st_ino);
            m.id = st.st_ino;
        }
        const std::string numbersAlone = PlanText(plan);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(numbersAlone.data(), qint64(numbersAlone.size())), qint64(numbersAlone.size()));
        file.close();

        QVERIFY(TakeBack(true));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc"}));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(2, m_folder)});
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt"}));
    }
#endif

#ifndef _WIN32
    // A walk killed by the system between two moves, then undone by a new process.
    void killedWalk_data()
    {
        QTest::addColumn<int>("movesBeforeKill");
        QTest::addColumn<bool>("commandBefore");
        QTest::newRow("after the plan, before any move") << 0 << false;
        QTest::newRow("after one move") << 1 << false;
        QTest::newRow("after three moves") << 3 << false;
        QTest::newRow("after the last move") << 4 << false;
        // The killed command did nothing: the same Ctrl+Z takes back the one before.
        QTest::newRow("before any move, after another command") << 0 << true;
    }

    void killedWalk()
    {
        QFETCH(int, movesBeforeKill);
        QFETCH(bool, commandBefore);
        const Names before{"a.doc", "b.doc", "c.doc", "d.doc"};
        MakeFiles(m_folder, commandBefore ? Names{"A.doc", "B.doc", "C.doc", "D.doc"} : before);
        if (commandBefore) {
            RenameHistory history;
            RunCommand("case-list", "lower", history);
            QCOMPARE(FileNames(m_folder), before);
        }
        QProcess walk;
        walk.start(QStringLiteral(WALK_HELPER), {QString::fromStdString(m_folder), QString::number(movesBeforeKill)});
        QVERIFY(walk.waitForFinished(30000));
        QCOMPARE(walk.exitStatus(), QProcess::CrashExit);
        Names renamed;
        for (int i = 0; i < 4; ++i)
            renamed.push_back(std::string(1, char('a' + i)) + (i < movesBeforeKill ? ".txt" : ".doc"));
        QCOMPARE(FileNames(m_folder), renamed);
        QCOMPARE(Plans().size(), std::size_t(commandBefore ? 2 : 1));

        // Killed before its first move, the command left nothing to take back.
        QCOMPARE(TakeBack(true), movesBeforeKill > 0 || commandBefore);

        if (commandBefore) {
            QCOMPARE(FileNames(m_folder), (Names{"A.doc", "B.doc", "C.doc", "D.doc"}));
            QCOMPARE(m_dialogs.Texts(), QStringList{Question(4, m_folder)});
            return;
        }
        QCOMPARE(FileNames(m_folder), before);
        QCOMPARE(m_dialogs.Texts(),
                 movesBeforeKill ? QStringList{Question(movesBeforeKill, m_folder)} : QStringList{});
    }

    // The folder seen through another path (a stick mounted at another
    // place, a link to the folder): its commands are still its own.
    void folderSeenThroughAnotherPath()
    {
        MakeFiles(m_folder, {"A.doc", "B.doc"});
        {
            RenameHistory history;
            RunCommand("case-list", "lower", history);
        }
        const std::string link = m_folder.substr(0, m_folder.size() - 1) + "-link";
        std::filesystem::create_directory_symlink(Path(m_folder), Path(link));
        QVERIFY(TakeBack(true, mrYes, link + "/"));
        QCOMPARE(FileNames(m_folder), (Names{"A.doc", "B.doc"}));
        QCOMPARE(m_dialogs.Texts(), QStringList{Question(2, link)});
        QVERIFY(TakeBack(false));
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc"}));
        std::filesystem::remove(Path(link));
    }

#endif

    // Damage anywhere in a plan: one message, and no file is touched.
    void damagedPlan_data()
    {
        QTest::addColumn<int>("cutAt");   // from the end; -1: not cut
        QTest::addColumn<int>("flipAt");  // from the end; -1: none
        QTest::addColumn<bool>("inHead"); // told without a folder: the plan's own cannot be trusted
        QTest::newRow("cut short") << 30 << -1 << false;
        QTest::newRow("cut in the head") << 1000 << -1 << true;
        QTest::newRow("a byte flipped in the moves") << -1 << 30 << false;
        QTest::newRow("a byte flipped in the sum") << -1 << 3 << false;
    }

    void damagedPlan()
    {
        QFETCH(int, cutAt);
        QFETCH(int, flipAt);
        QFETCH(bool, inHead);
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const auto plans = Plans();
        QCOMPARE(plans.size(), std::size_t(1));
        const std::string path = StateFiles::Folder() + "/history/" + plans[0];
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        if (cutAt >= 0)
            text.truncate(std::max(10, int(text.size()) - cutAt));
        if (flipAt >= 0)
            text[text.size() - 1 - flipAt] = char(text[text.size() - 1 - flipAt] ^ 0x01);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        QVERIFY(!TakeBack(true));

        QCOMPARE(m_dialogs.Texts(), QStringList{inHead ? HistoryDamagedText() : PlanDamagedText(m_folder + "/")});
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt", "c.txt"}));
        // Set aside, and told once only.
        QVERIFY(QFile::exists(QString::fromStdString(path + ".unreadable")));
        QVERIFY(!TakeBack(true));
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // Plans are kept for 30 days, or the last 100 commands when those are more.
    void pruning_data()
    {
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("recent");
        QTest::addColumn<int>("kept");
        QTest::newRow("few, all old") << 40 << 0 << 40;
        QTest::newRow("many, all old") << 130 << 0 << 100;
        QTest::newRow("many, old and recent") << 90 << 30 << 100;
        QTest::newRow("many recent") << 10 << 120 << 120;
    }

    void pruning()
    {
        QFETCH(int, old);
        QFETCH(int, recent);
        QFETCH(int, kept);
        const long long now = 2000000000;
        RenameHistory history;
        RenamePlan plan;
        plan.folder = "/f/";
        // A folder of a volume that tells who it is: one of no identity matches nothing.
        plan.identity.fsType = 0xEF53;
        plan.identity.fsid = 0x1234;
        plan.identity.ino = 2;
        plan.command = "ext-list";
        plan.moves = {{"a", "b", 1}};
        for (int i = 0; i < old + recent; ++i) {
            plan.time = i < old ? now - RenameHistory::KeptSeconds - 1000 + i : now - 1000 + i;
            QVERIFY(!history.Record(plan).empty());
        }
        // A write killed midway a week ago, and one under way now.
        const QString historyFolder = QString::fromStdString(StateFiles::Folder()) + "/history/";
        for (const char* name : {"new-1.tmp", "new-2.tmp"}) {
            QFile temp(historyFolder + name);
            QVERIFY(temp.open(QIODevice::WriteOnly));
        }
        {
            QFile old(historyFolder + "new-1.tmp");
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-7), QFileDevice::FileModificationTime));
        }
        history.Prune(now);
        QCOMPARE(int(Plans().size()), kept);
        QVERIFY(!QFile::exists(historyFolder + "new-1.tmp"));
        QVERIFY(QFile::exists(historyFolder + "new-2.tmp"));
        // The newest ones stay.
        QVERIFY(history.Next(RenameHistory::Direction::Undo, plan.identity).has_value());
    }

#ifndef _WIN32
    // Removable media's file systems: inode numbers from a lookup (the
    // listing gives none on exFAT), case-only moves through a hidden name.
    // Pulled out and put back between the walks and the undo, a volume
    // numbers its files anew; its files are still known by size and time.
    // ext3 and ext4 without birth times: files known by their generation.
    void onOtherVolumes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("remount");
        QTest::newRow("exFAT") << int(FuseVolume::ExFat) << false;
        QTest::newRow("ntfs-3g") << int(FuseVolume::Ntfs3g) << false;
        QTest::newRow("ext2 through fuse2fs") << int(FuseVolume::Ext2Fuse) << false;
        QTest::newRow("exFAT, mounted again") << int(FuseVolume::ExFat) << true;
        QTest::newRow("ntfs-3g, mounted again") << int(FuseVolume::Ntfs3g) << true;
        QTest::newRow("ext4 with 128-byte inodes, mounted again") << int(FuseVolume::Ext4SmallInodes) << true;
        QTest::newRow("ext3 with 128-byte inodes") << int(FuseVolume::Ext3SmallInodes) << false;
    }

    void onOtherVolumes()
    {
        QFETCH(int, kind);
        QFETCH(bool, remount);
        FuseVolume volume{FuseVolume::Kind(kind)};
        if (!volume.ok())
            QSKIP(qPrintable(volume.skipReason()));
        const std::string saved = m_folder;
        m_folder = volume.root() + "/files";
        QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
        const Names before{"a.doc", "Бег.txt", "c"};
        MakeFiles(m_folder, before);
        {
            RenameHistory history;
            RunCommand("case-list", QString(Upper), history);
            RunCommand("ext-list", "htm", history);
        }
        const Names renamed = FileNames(m_folder);
        const QString remounted = remount ? volume.Remount() : QString();
        const bool undone = remounted.isEmpty() && TakeBack(true) && TakeBack(true);
        const Names after = FileNames(m_folder);
        const QStringList texts = m_dialogs.Texts();
        EmptyFolder(m_folder);
        m_folder = saved;
        QCOMPARE(renamed, (Names{"A.htm", "C.htm", "БЕГ.htm"}));
        QVERIFY2(remounted.isEmpty(), qPrintable(remounted));
        QVERIFY(undone);
        QCOMPARE(after, Sorted(before));
        QCOMPARE(texts, QStringList{Question(3, volume.root() + "/files")});
    }
#endif

    // Another program changed the case of a renamed file: on a volume that
    // ignores case the name given still finds the file, which goes back; on
    // one that keeps case it is another name, and the file stays.
    void caseChangedMeanwhile_data()
    {
        QTest::addColumn<int>("kind"); // -1: the test's own folder
        QTest::newRow("this folder") << -1;
#ifndef _WIN32
        QTest::newRow("exFAT") << int(FuseVolume::ExFat);
#endif
    }

    void caseChangedMeanwhile()
    {
        QFETCH(int, kind);
        const std::string saved = m_folder;
#ifdef _WIN32
        Q_UNUSED(kind);
#else
        std::unique_ptr<FuseVolume> volume;
        if (kind >= 0) {
            volume = std::make_unique<FuseVolume>(FuseVolume::Kind(kind));
            if (!volume->ok())
                QSKIP(qPrintable(volume->skipReason()));
            m_folder = volume->root() + "/files";
            QVERIFY(std::filesystem::create_directory(Path(m_folder)));
        }
#endif
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        // Through another name: a volume that ignores case may take a
        // case-only rename for no change at all.
        std::filesystem::rename(Path(m_folder + "/b.txt"), Path(m_folder + "/b.tmp"));
        std::filesystem::rename(Path(m_folder + "/b.tmp"), Path(m_folder + "/B.TXT"));
        const bool ignoresCase = std::filesystem::exists(Path(m_folder + "/b.txt"));

        const bool undone = TakeBack(true);
        const Names after = FileNames(m_folder);
        const QStringList texts = m_dialogs.Texts();
        const std::string shown = m_folder;
        EmptyFolder(m_folder);
        m_folder = saved;

        QVERIFY(undone);
        if (ignoresCase) {
            QCOMPARE(after, (Names{"a.doc", "b.doc"}));
            QCOMPARE(texts, QStringList{Question(2, shown)});
        } else {
            QCOMPARE(after, (Names{"B.TXT", "a.doc"}));
            QCOMPARE(texts, (QStringList{Question(1, shown), Skipped(WalkKind::Undo, "b.txt", TakeBackSkip::Gone)}));
        }
    }

#ifndef _WIN32
    // A history folder that is a link to elsewhere is never written through:
    // the command still renames, and has no undo.
    void historyFolderThatIsALink()
    {
        const QString state = m_stateDir->path();
        QVERIFY(QDir().mkpath(state + "/korvalo") && QDir().mkpath(state + "/elsewhere"));
        QVERIFY(QFile::link(state + "/elsewhere", state + "/korvalo/history"));
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        QVERIFY(QDir(state + "/elsewhere").isEmpty());
        QVERIFY(!TakeBack(true));
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
    }

    // Plans are the user's alone.
    void planIsPrivate()
    {
        MakeFiles(m_folder, {"a.doc"});
        {
            RenameHistory history;
            RunCommand("ext-list", "txt", history);
        }
        const auto plans = Plans();
        QCOMPARE(plans.size(), std::size_t(1));
        const QFileInfo file(QString::fromStdString(StateFiles::Folder() + "/history/" + plans[0]));
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }
#endif
};

QTEST_GUILESS_MAIN(tst_undorenaming)
#include "tst_undorenaming.moc"
