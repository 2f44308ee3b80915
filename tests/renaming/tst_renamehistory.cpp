// A folder's history as a front end lists it, and commands over a folder and
// the folders below it taken back from the top folder as one step, each
// folder's part by that folder's own undo.
#include "platform/StateFiles.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/HoldFolder.h"
#include "renaming/PastCommand.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenamePlan.h"
#include "renaming/RenameSession.h"
#include "renaming/RenameTexts.h"
#include "renaming/UndoRenaming.h"
#include "renaming/WalkTally.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/StoppingPanel.h"
#include "tests/renaming/FakeStatus.h"
#include "tests/renaming/RenamingFixture.h"

#include <QDateTime>
#include <QtTest>
#include <filesystem>
#include <memory>

namespace {

std::filesystem::path Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

QString UndoQuestion(long long count, const std::string& folder)
{
    return TakeBackQuestionText(WalkKind::Undo, count, folder + "/");
}

QString RedoQuestion(long long count, const std::string& folder)
{
    return TakeBackQuestionText(WalkKind::Redo, count, folder + "/");
}

PastCommand Command(PastCommand::Kind kind, const char* word, std::size_t moves, const char* about = "")
{
    PastCommand c;
    // Local time, as the line shows it.
    c.time = QDateTime(QDate(2027, 1, 3), QTime(14, 5, 9)).toSecsSinceEpoch();
    c.kind = kind;
    c.command = word;
    c.about = about;
    c.moves = moves;
    return c;
}

} // namespace

Q_DECLARE_METATYPE(PastCommand)

class tst_renamehistory : public RenamingFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_stateDir;
    FakeStatus m_status;
    std::string m_a, m_b; // below the top folder: m_folder/A and m_folder/A/B

    // The command over the top folder and those below it, as a recursive
    // command line runs it: one session, one rename per folder, top first.
    void Recursive(const NameChange& change, const std::vector<std::string>& folders)
    {
        RenameSession session(m_dialogs, m_status);
        FakePanel top(m_folder);
        const std::optional<PlanGroup> group = session.NewGroup(top);
        QVERIFY(group);
        session.SetGroup(group);
        for (const std::string& folder : folders) {
            FakePanel panel(folder);
            session.Rename(panel, panel, change, true);
        }
    }
    void Recursive(const NameChange& change) { Recursive(change, {m_folder, m_a, m_b}); }

    // A command of one folder, as the window runs it.
    void Plain(const std::string& folder, const NameChange& change)
    {
        RenameSession session(m_dialogs, m_status);
        FakePanel panel(folder);
        session.Rename(panel, panel, change, true);
    }

    // Undo (or redo) from the top folder by a program started again, every
    // question answered yes.
    CommandEnd FromTop(bool undo)
    {
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes, mrYes, mrYes, mrYes};
        RenameSession session(m_dialogs, m_status);
        FakePanel top(m_folder);
        const auto panelFor = [](const std::string& path) { return std::make_unique<FakePanel>(path); };
        return undo ? session.UndoFromTop(top, panelFor) : session.RedoFromTop(top, panelFor);
    }

    // Ctrl+Z in one folder's window.
    void WindowUndo(const std::string& folder)
    {
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes};
        RenameSession session(m_dialogs, m_status);
        FakePanel panel(folder);
        session.Undo(panel, panel);
    }

    // What the next undo from the top takes back: the parts' folders, "" for none.
    QStringList NextParts(RenameHistory::Direction direction)
    {
        RenameHistory history;
        FakePanel top(m_folder);
        const auto identity = HoldFolder(m_files, top, m_folder + "/")->Identity();
        const auto step = history.NextGroup(direction, *identity);
        QStringList folders;
        if (step)
            for (const RenameHistory::GroupPart& part : step->parts)
                folders << QString::fromStdString(part.folder);
        return folders;
    }

    Names All() const
    {
        Names all;
        for (const std::string& folder : {m_folder, m_a, m_b})
            for (const std::string& name : FileNames(folder))
                all.push_back(folder.substr(m_folder.size()) + "/" + name);
        return all;
    }

    static NameChange Lower()
    {
        return CaseChange([] { return NameCase::Lower; });
    }
    static NameChange Ext(const char* ext)
    {
        return ExtensionChange([ext] { return std::string(ext); });
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Begin());
        m_stateDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_stateDir->isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_stateDir->path()));
        qputenv("LOCALAPPDATA", m_stateDir->path().toUtf8());
        MakeFolder(m_folder, "A");
        m_a = m_folder + "/A";
        MakeFolder(m_a, "B");
        m_b = m_a + "/B";
        MakeFiles(m_folder, {"T.TXT"});
        MakeFiles(m_a, {"A1.TXT", "A2.TXT"});
        MakeFiles(m_b, {"B.TXT"});
    }
    void cleanup() { End(); }

    // Undone from the top, every folder's part goes back, each asked in its
    // own folder; redone from the top, every part again; and once more.
    void groupFromTop()
    {
        Recursive(Lower());
        const Names lowered{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"};
        const Names before{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/B.TXT"};
        QCOMPARE(All(), lowered);
        QCOMPARE(NextParts(RenameHistory::Direction::Undo),
                 (QStringList{QString::fromStdString(m_folder + "/"), QString::fromStdString(m_a + "/"),
                              QString::fromStdString(m_b + "/")}));

        CommandEnd end = FromTop(true);
        QCOMPARE(All(), before);
        QCOMPARE(m_dialogs.Texts(),
                 (QStringList{UndoQuestion(1, m_folder), UndoQuestion(2, m_a), UndoQuestion(1, m_b)}));
        QVERIFY(!end.state);
        QCOMPARE(end.hints, QStringList{RedoHintText()});

        end = FromTop(false);
        QCOMPARE(All(), lowered);
        QCOMPARE(m_dialogs.Texts(),
                 (QStringList{RedoQuestion(1, m_folder), RedoQuestion(2, m_a), RedoQuestion(1, m_b)}));
        QCOMPARE(end.hints, QStringList{UndoHintText()});

        FromTop(true);
        QCOMPARE(All(), before);
        // Nothing left: the top's own undo, which has nothing either.
        end = FromTop(true);
        QCOMPARE(end.state, NothingToTakeBackText(WalkKind::Undo));
        QVERIFY(m_dialogs.calls.isEmpty());
        QCOMPARE(All(), before);
    }

    // Ctrl+Z in one folder (a subfolder, or the top) takes back that part
    // alone; the undo from the top then takes back the parts left, without a
    // word about the one gone, and the redo from the top does all again.
    void partTakenBackFirst_data()
    {
        QTest::addColumn<bool>("inTop");
        QTest::newRow("in a subfolder") << false;
        QTest::newRow("in the top folder") << true;
    }
    void partTakenBackFirst()
    {
        QFETCH(bool, inTop);
        Recursive(Lower());
        WindowUndo(inTop ? m_folder : m_a);
        QCOMPARE(m_dialogs.Texts(), QStringList{inTop ? UndoQuestion(1, m_folder) : UndoQuestion(2, m_a)});
        QCOMPARE(All(), inTop ? (Names{"/T.TXT", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"})
                              : (Names{"/t.txt", "/A/A1.TXT", "/A/A2.TXT", "/A/B/b.txt"}));

        FromTop(true);
        QCOMPARE(All(), (Names{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/B.TXT"}));
        QCOMPARE(m_dialogs.Texts(), inTop ? (QStringList{UndoQuestion(2, m_a), UndoQuestion(1, m_b)})
                                          : (QStringList{UndoQuestion(1, m_folder), UndoQuestion(1, m_b)}));

        FromTop(false);
        QCOMPARE(All(), (Names{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"}));
        QCOMPARE(m_dialogs.calls.size(), 3);
    }

    // Nothing in the top folder matched: it has no part, and the undo from
    // it still finds the command's parts below.
    void topWithoutPart()
    {
        std::filesystem::remove(Path(m_folder + "/T.TXT"));
        MakeFiles(m_folder, {"t.txt"});
        Recursive(Lower());
        QCOMPARE(All(), (Names{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"}));
        QCOMPARE(NextParts(RenameHistory::Direction::Undo),
                 (QStringList{QString::fromStdString(m_a + "/"), QString::fromStdString(m_b + "/")}));
        FromTop(true);
        QCOMPARE(All(), (Names{"/t.txt", "/A/A1.TXT", "/A/A2.TXT", "/A/B/B.TXT"}));
        QCOMPARE(m_dialogs.Texts(), (QStringList{UndoQuestion(2, m_a), UndoQuestion(1, m_b)}));
        FromTop(false);
        QCOMPARE(All(), (Names{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"}));
    }

    // A command of the top folder's own after the command over several
    // folders is the top's next step: taken back first, then the parts. One
    // before it is taken back only after them.
    void ownCommandOfTop_data()
    {
        QTest::addColumn<bool>("after");
        QTest::newRow("after the group") << true;
        QTest::newRow("before the group") << false;
    }
    void ownCommandOfTop()
    {
        QFETCH(bool, after);
        if (!after)
            Plain(m_folder, Ext("htm"));
        Recursive(Lower());
        if (after)
            Plain(m_folder, Ext("htm"));
        QCOMPARE(All(), (Names{"/t.htm", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"}));
        if (after) {
            QVERIFY(NextParts(RenameHistory::Direction::Undo).isEmpty());
            FromTop(true);
            QCOMPARE(m_dialogs.Texts(), QStringList{UndoQuestion(1, m_folder)});
            QCOMPARE(All(), (Names{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.txt"}));
        }
        FromTop(true);
        QCOMPARE(m_dialogs.calls.size(), 3);
        QCOMPARE(All(), (Names{after ? "/T.TXT" : "/T.htm", "/A/A1.TXT", "/A/A2.TXT", "/A/B/B.TXT"}));
        if (!after) {
            FromTop(true);
            QCOMPARE(m_dialogs.Texts(), QStringList{UndoQuestion(1, m_folder)});
            QCOMPARE(All(), (Names{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/B.TXT"}));
        }
    }

    // Two commands over the folders: the newer is taken back first, then the
    // older, part by part; a subfolder with a newer command of its own keeps
    // both its parts for after it.
    void twoGroups()
    {
        Recursive(Lower());
        Recursive(Ext("htm"));
        Plain(m_b, Ext("rtf"));
        FromTop(true);
        QCOMPARE(All(), (Names{"/t.txt", "/A/a1.txt", "/A/a2.txt", "/A/B/b.rtf"}));
        QCOMPARE(m_dialogs.calls.size(), 2);
        FromTop(true);
        QCOMPARE(All(), (Names{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/b.rtf"}));
        QCOMPARE(m_dialogs.calls.size(), 2);
        // Nothing of the groups left in turn where B's own command is first.
        QVERIFY(NextParts(RenameHistory::Direction::Undo).isEmpty());
        WindowUndo(m_b);
        QCOMPARE(All(), (Names{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/b.htm"}));
        FromTop(true);
        QCOMPARE(m_dialogs.Texts(), QStringList{UndoQuestion(1, m_b)});
        QCOMPARE(All(), (Names{"/T.TXT", "/A/A1.TXT", "/A/A2.TXT", "/A/B/b.txt"}));
    }

    // Another folder now has a part's path: its own commands are none of the
    // group's, and are left alone; the rest go back.
    void otherFolderAtAPartsPath()
    {
        Recursive(Lower());
        const std::string moved = m_folder + "/B-old";
        std::filesystem::rename(Path(m_b), Path(moved));
        QVERIFY(std::filesystem::create_directory(Path(m_b)));
        MakeFiles(m_b, {"x.doc"});
        Plain(m_b, Ext("txt"));
        QCOMPARE(FileNames(m_b), Names{"x.txt"});
        FromTop(true);
        QCOMPARE(FileNames(m_b), Names{"x.txt"});
        QCOMPARE(FileNames(moved), Names{"b.txt"});
        QCOMPARE(FileNames(m_folder), Names{"T.TXT"});
        QCOMPARE(FileNames(m_a), (Names{"A1.TXT", "A2.TXT"}));
        QCOMPARE(m_dialogs.Texts(), (QStringList{UndoQuestion(1, m_folder), UndoQuestion(2, m_a)}));
        EmptyFolder(moved);
        std::filesystem::remove(Path(moved));
    }

    // A folder's commands newest first: what each is in the window's words,
    // its count, whether it went through, and which the next undo and redo
    // take back.
    void commands_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("commands") << QStringList{"lower", "ext doc", "upper one", "capital"}
                                  << QStringList{"первая буква Заглавная — 3 файла · на очереди для отмены",
                                                 "ЗАГЛАВНЫЕ буквы — 1 файл",
                                                 "расширение .doc — 3 файла",
                                                 "маленькие буквы — 3 файла"};
        QTest::newRow("extensions removed, undone")
            << QStringList{"ext -", "undo"}
            << QStringList{"отмена: удаление расширений — 3 файла · на очереди для повтора",
                           "удаление расширений — 3 файла"};
        QTest::newRow("undone, redone")
            << QStringList{"lower", "ext doc", "undo", "undo", "redo"}
            << QStringList{"повтор: маленькие буквы — 3 файла · на очереди для отмены",
                           "отмена: маленькие буквы — 3 файла",
                           "отмена: расширение .doc — 3 файла · на очереди для повтора",
                           "расширение .doc — 3 файла",
                           "маленькие буквы — 3 файла"};
        QTest::newRow("undo stopped midway")
            << QStringList{"lower", "undo stopped"}
            << QStringList{"отмена: маленькие буквы — 1 файл · на очереди для повтора",
                           "отмена: маленькие буквы — 3 файла · прервана",
                           "маленькие буквы — 3 файла"};
        QTest::newRow("a new command ends the redo")
            << QStringList{"lower", "undo", "ext doc"}
            << QStringList{"расширение .doc — 3 файла · на очереди для отмены",
                           "отмена: маленькие буквы — 3 файла",
                           "маленькие буквы — 3 файла"};
    }
    void commands()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, listed);
        // Beside "T.TXT", and none of them the name of the folder "A" without its extension.
        MakeFiles(m_folder, {"c.TXT", "d.TXT"});
        for (const QString& step : script) {
            RenameHistory history;
            const auto withCase = [&](NameCase mode, bool one) {
                FakePanel panel(m_folder);
                CaseRenaming command({panel, m_dialogs, m_files, m_state, nullptr, &history}, [mode] { return mode; });
                if (one) {
                    panel.SetItemIndex(0);
                    command.RenameFile();
                } else {
                    command.RenameList();
                }
            };
            m_dialogs = ScriptedDialogs();
            m_dialogs.answers = {mrOk, mrYes};
            if (step == "lower") {
                withCase(NameCase::Lower, false);
            } else if (step == "upper one") {
                withCase(NameCase::Upper, true);
            } else if (step == "capital") {
                withCase(NameCase::FirstCapital, false);
            } else if (step.startsWith("ext ")) {
                FakePanel panel(m_folder);
                const std::string ext = step == "ext -" ? std::string() : step.mid(4).toStdString();
                ExtRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}, [ext] { return ext; }).RenameList();
            } else if (step == "undo stopped") {
                StoppingPanel panel(m_folder, m_state, 2);
                m_dialogs.answers = {mrYes};
                QVERIFY(UndoRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}).Undo());
            } else {
                FakePanel panel(m_folder);
                m_dialogs.answers = {mrYes};
                UndoRenaming command({panel, m_dialogs, m_files, m_state, nullptr, &history});
                QVERIFY(step == "undo" ? command.Undo() : command.Redo());
            }
        }
        if (script.contains("undo stopped")) {
            // Gone on with: the rest of that undo, a step of its own.
            RenameHistory history;
            FakePanel panel(m_folder);
            m_dialogs.answers = {mrYes};
            QVERIFY(UndoRenaming({panel, m_dialogs, m_files, m_state, nullptr, &history}).Undo());
        }
        RenameHistory history;
        FakePanel panel(m_folder);
        const auto identity = HoldFolder(m_files, panel, m_folder + "/")->Identity();
        QVERIFY(identity);
        QStringList got;
        for (const PastCommand& c : history.Commands(*identity)) {
            const QString line = PastCommandText(c);
            // After the time, "ГГГГ-ММ-ДД ЧЧ:ММ:СС  ".
            QCOMPARE(line.mid(0, 19), QDateTime::fromSecsSinceEpoch(c.time).toString("yyyy-MM-dd HH:mm:ss"));
            got << line.mid(21);
        }
        QCOMPARE(got, listed);
    }

    // A part of a command over several folders is listed as such, in each
    // folder; the top folder's own part too.
    void partsListed()
    {
        Recursive(Lower());
        for (const std::string& folder : {m_folder, m_b}) {
            RenameHistory history;
            FakePanel panel(folder);
            const auto identity = HoldFolder(m_files, panel, folder + "/")->Identity();
            const std::vector<PastCommand> commands = history.Commands(*identity);
            QCOMPARE(commands.size(), std::size_t(1));
            QCOMPARE(commands[0].groupFolder, m_folder + "/");
            QCOMPARE(PastCommandText(commands[0]).mid(21),
                     QStringLiteral("маленькие буквы — 1 файл · с вложенными папками «%1» · на очереди для отмены")
                         .arg(Shown(QString::fromStdString(m_folder))));
        }
    }

    // Listed from the top folder, a command over several folders is one
    // entry, and the marks are those of the undo and redo from the top; the
    // folder's own listing marks what its own undo would take.
    void listedFromTop_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<QStringList>("fromTop");
        QTest::addColumn<QStringList>("own");
        const QString top = QStringLiteral(" · с вложенными папками «%1»");
        QTest::newRow("a command over the folders")
            << 0 << QStringList{"маленькие буквы — 4 файла в 3 папках · на очереди для отмены"}
            << QStringList{"маленькие буквы — 1 файл" + top + " · на очереди для отмены"};
        QTest::newRow("undone from the top")
            << 1
            << QStringList{"отмена: маленькие буквы — 1 файл" + top + " · на очереди для повтора",
                           "маленькие буквы — 4 файла в 3 папках"}
            << QStringList{"отмена: маленькие буквы — 1 файл" + top + " · на очереди для повтора",
                           "маленькие буквы — 1 файл" + top};
        QTest::newRow("top's part undone alone")
            << 2
            << QStringList{"отмена: маленькие буквы — 1 файл" + top + " · на очереди для повтора",
                           "маленькие буквы — 4 файла в 3 папках · на очереди для отмены"}
            << QStringList{"отмена: маленькие буквы — 1 файл" + top + " · на очереди для повтора",
                           "маленькие буквы — 1 файл" + top};
        QTest::newRow("no part in the top, a command of its own before")
            << 3 << QStringList{"расширение .htm — 3 файла в 2 папках · на очереди для отмены", "расширение .htm — 1 файл"}
            << QStringList{"расширение .htm — 1 файл · на очереди для отмены"};
        QTest::newRow("a command of its own after")
            << 4
            << QStringList{"расширение .htm — 1 файл · на очереди для отмены", "маленькие буквы — 4 файла в 3 папках"}
            << QStringList{"расширение .htm — 1 файл · на очереди для отмены", "маленькие буквы — 1 файл" + top};
    }
    void listedFromTop()
    {
        QFETCH(int, script);
        QFETCH(QStringList, fromTop);
        QFETCH(QStringList, own);
        if (script == 3) {
            Plain(m_folder, Ext("htm"));
            Recursive(Ext("htm"));
        } else {
            Recursive(Lower());
        }
        if (script == 1)
            FromTop(true);
        if (script == 2)
            WindowUndo(m_folder);
        if (script == 4)
            Plain(m_folder, Ext("htm"));
        RenameHistory history;
        FakePanel panel(m_folder);
        const auto identity = HoldFolder(m_files, panel, m_folder + "/")->Identity();
        QVERIFY(identity);
        const QString shown = Shown(QString::fromStdString(m_folder));
        m_dialogs = ScriptedDialogs();
        for (const bool asTop : {true, false}) {
            // From the top as the command line lists it.
            RenameSession session(m_dialogs, m_status);
            QStringList got;
            for (const PastCommand& c : asTop ? session.Commands(panel) : history.Commands(*identity))
                got << PastCommandText(c).mid(21);
            QStringList wanted = asTop ? fromTop : own;
            for (QString& line : wanted)
                if (line.contains(QLatin1String("%1")))
                    line = line.arg(shown);
            QCOMPARE(got, wanted);
        }
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // The parts of a command over several folders, and the undos of them,
    // are written in the version that knows groups; the window's commands
    // as before, so that the version before reads them as ever.
    void versionsWritten()
    {
        Recursive(Lower());
        Plain(m_a, Ext("htm"));
        WindowUndo(m_a);
        WindowUndo(m_a);
        QMap<QString, int> firstLines;
        for (const std::string& name : StateFiles::List("history")) {
            QFile file(QString::fromStdString(RenameHistory::Folder() + name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            RenamePlan plan;
            QCOMPARE(ReadPlan(std::string_view(text.constData(), std::size_t(text.size())), plan), PlanReading::Read);
            const QString kind = plan.kind == RenamePlan::Kind::Rename ? "rename"
                : plan.kind == RenamePlan::Kind::Undo                  ? "undo"
                                                                       : "done";
            ++firstLines[kind + " " + QString::fromLatin1(text.left(text.indexOf('\n')))];
        }
        QCOMPARE(firstLines, (QMap<QString, int>{{"rename korvalo-renames 3", 3},
                                                 {"rename korvalo-renames 2", 1},
                                                 {"undo korvalo-renames 2", 1},
                                                 {"undo korvalo-renames 3", 1},
                                                 {"done korvalo-renames 2", 2}}));
    }

    // A plan that cannot be read is set aside and told once, and the rest are listed.
    void damagedPlanWhileListing()
    {
        Plain(m_folder, Lower());
        QVERIFY(StateFiles::WriteDurably("history", "99999999999999999999-1-1.plan", "korvalo-renames 2\nfolder"));
        m_dialogs = ScriptedDialogs();
        RenameSession session(m_dialogs, m_status);
        FakePanel panel(m_folder);
        const std::vector<PastCommand> commands = session.Commands(panel);
        QCOMPARE(commands.size(), std::size_t(1));
        QCOMPARE(CommandNameText(commands[0]), QStringLiteral("маленькие буквы"));
        QCOMPARE(m_dialogs.Texts(), QStringList{HistoryDamagedText()});
        QVERIFY(session.Commands(panel).size() == 1);
        QCOMPARE(m_dialogs.calls.size(), 1);
    }

    // Each line in the window's words, whatever the history wrote.
    void line_data()
    {
        QTest::addColumn<PastCommand>("command");
        QTest::addColumn<QString>("line");
        using K = PastCommand::Kind;
        QTest::newRow("lower") << Command(K::Rename, "case-list:lower", 1204)
                               << "2027-01-03 14:05:09  маленькие буквы — 1\u202F204 файла";
        QTest::newRow("upper, one file") << Command(K::Rename, "case-file:upper", 1)
                                         << "2027-01-03 14:05:09  ЗАГЛАВНЫЕ буквы — 1 файл";
        QTest::newRow("first capital") << Command(K::Rename, "case-list:first-capital", 5)
                                       << "2027-01-03 14:05:09  первая буква Заглавная — 5 файлов";
        QTest::newRow("extension in Cyrillic")
            << Command(K::Rename, ExtCommandWord("ext-list", ".док").c_str(), 2)
            << "2027-01-03 14:05:09  расширение .док — 2 файла";
        QTest::newRow("extensions removed") << Command(K::Rename, "ext-list:-", 3)
                                            << "2027-01-03 14:05:09  удаление расширений — 3 файла";
        QTest::newRow("case, written before the words told it")
            << Command(K::Rename, "case-list", 3) << "2027-01-03 14:05:09  смена регистра — 3 файла";
        QTest::newRow("extension, written before the words told it")
            << Command(K::Rename, "ext-file", 1) << "2027-01-03 14:05:09  смена расширения — 1 файл";
        QTest::newRow("a word of another version")
            << Command(K::Rename, "mirror-list", 2) << "2027-01-03 14:05:09  mirror-list — 2 файла";
        PastCommand unplanned = Command(K::Rename, "case-list:lower", 0);
        unplanned.unplanned = true;
        QTest::newRow("without its plan") << unplanned
                                          << "2027-01-03 14:05:09  маленькие буквы — без журнала, не отменить";
        PastCommand undo = Command(K::Undo, "undo", 21, "ext-list:2e747874");
        undo.nextRedo = true;
        QTest::newRow("undo") << undo
                              << "2027-01-03 14:05:09  отмена: расширение .txt — 21 файл · на очереди для повтора";
        PastCommand stopped = Command(K::Undo, "undo", 3);
        stopped.done = false;
        QTest::newRow("undo stopped, its command kept no longer")
            << stopped << "2027-01-03 14:05:09  отмена — 3 файла · прервана";
        PastCommand redo = Command(K::Redo, "redo", 3, "case-list:upper");
        redo.done = false;
        redo.running = true;
        redo.nextUndo = true;
        QTest::newRow("redo running")
            << redo << "2027-01-03 14:05:09  повтор: ЗАГЛАВНЫЕ буквы — 3 файла · ещё идёт · на очереди для отмены";
        PastCommand stoppedRedo = Command(K::Redo, "redo", 3, "case-list:upper");
        stoppedRedo.done = false;
        PastCommand overFolders = Command(K::Rename, "case-list:lower", 1000);
        overFolders.group = "1-2-3";
        overFolders.groupFolder = "/top/";
        overFolders.folders = 21;
        QTest::newRow("over several folders, from its top")
            << overFolders << "2027-01-03 14:05:09  маленькие буквы — 1\u202F000 файлов в 21 папке";
        overFolders.folders = 11;
        QTest::newRow("over eleven folders") << overFolders
                                             << "2027-01-03 14:05:09  маленькие буквы — 1\u202F000 файлов в 11 папках";
        QTest::newRow("redo stopped")
            << stoppedRedo << "2027-01-03 14:05:09  повтор: ЗАГЛАВНЫЕ буквы — 3 файла · прерван";
    }
    void line()
    {
        QFETCH(PastCommand, command);
        QFETCH(QString, line);
        QCOMPARE(PastCommandText(command), line);
    }
};

QTEST_GUILESS_MAIN(tst_renamehistory)
#include "tst_renamehistory.moc"
