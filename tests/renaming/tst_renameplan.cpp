// The text of a rename plan: every name comes back byte for byte, and any
// damage makes the whole plan unreadable rather than followed in part.
#include "renaming/RenamePlan.h"

#include <QtTest>
#include <functional>

// Plans are built in memory, turned into text, sometimes spoiled, and read back, with each reading
// compared as a PlanReading. PlanText writes a plan in one go; PlanHeadText, AppendPlannedMove and
// EndPlanText write it in steps, for the tests that must alter the text before its sum is made.
// Damage tests do the opposite and edit a finished text, so that the old sum stays in it. Sample
// and SampleGroup supply the values, and the data functions supply the edits, names or words tried
// on them. The declaration here lets a data table carry a PlanReading.
Q_DECLARE_METATYPE(PlanReading)

namespace {

// The names hold what a text made of lines could trip over: a line break, leading and double
// spaces, bytes that are not UTF-8, and last a name shaped like the plan's own closing line. The
// volume path has a space and a line break too. The edits in damage_data find their places by this
// content, such as the id 11 and the name a.txt of the first move, so changing these values can
// break those edits.
RenamePlan Sample()
{
    RenamePlan plan;
    plan.folder = "/home/u/Фото/";
    plan.identity.fsType = 0x65735546;
    plan.identity.fsid = 0x1234567890ULL;
    plan.identity.dev = 2049;
    plan.identity.ino = 131073;
    plan.identity.volume = "exfat EF73-5A3F";
    plan.identity.path = "/DCIM/Фото 2024\nновые";
    plan.command = "case-list";
    plan.time = 1765843200;
    plan.moves = {{"a.txt", "A.TXT", 11},
                  {"line\nbreak", "LINE\nBREAK", 12},
                  {" spaced  name ", " SPACED  NAME ", 13},
                  {"\xCF\xF0\xE8\xE2\xE5\xF2.doc", "\xCF\xF0\xE8\xE2\xE5\xF2.DOC", 14},
                  {"end 0123456789abcdef", "END 0123456789ABCDEF", 15}};
    return plan;
}

using Edit = std::function<void(std::string&)>;

// The group's identity shares its file system, device and volume with Sample but differs in ino
// (131000 against 131073) and path, so a reader that mixed up the two identities would show it in
// one of these fields.
PlanGroup SampleGroup()
{
    PlanGroup group;
    group.id = "00001765843200123456789-4242-7";
    group.folder = "/home/u/Фото 2024/";
    group.identity.fsType = 0x65735546;
    group.identity.fsid = 0x1234567890ULL;
    group.identity.dev = 2049;
    group.identity.ino = 131000;
    group.identity.volume = "exfat EF73-5A3F";
    group.identity.path = "/DCIM";
    return group;
}

// The first line of a plan's text: "korvalo-renames N".
std::string FirstLine(const std::string& text)
{
    // With no line break in the text, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

} // namespace

class tst_renameplan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesComeBackByteForByte()
    {
        const RenamePlan plan = Sample();
        RenamePlan read;
        QCOMPARE(ReadPlan(PlanText(plan), read), PlanReading::Read);
        QCOMPARE(read.folder, plan.folder);
        QCOMPARE(read.identity.fsid, plan.identity.fsid);
        QCOMPARE(read.identity.ino, plan.identity.ino);
        QCOMPARE(read.identity.volume, plan.identity.volume);
        QCOMPARE(read.identity.path, plan.identity.path);
        QCOMPARE(read.command, plan.command);
        QCOMPARE(read.time, plan.time);
        // A mismatch leaves the test here, which keeps the loop below from indexing past the end
        // of a shorter list.
        QCOMPARE(read.moves.size(), plan.moves.size());
        for (std::size_t i = 0; i < plan.moves.size(); ++i) {
            QCOMPARE(read.moves[i].from, plan.moves[i].from);
            QCOMPARE(read.moves[i].to, plan.moves[i].to);
            QCOMPARE(read.moves[i].id, plan.moves[i].id);
        }
    }

    // A plan of the version before, which knew the folder by numbers alone,
    // is read with the volume's identity and the path left empty; a plan
    // made where the volume told none reads back the same way.
    void planWithoutVolume_data()
    {
        QTest::addColumn<bool>("formerVersion");
        QTest::newRow("former version") << true;
        QTest::newRow("volume without identity") << false;
    }
    void planWithoutVolume()
    {
        QFETCH(bool, formerVersion);
        RenamePlan plan = Sample();
        std::string text;
        if (formerVersion) {
            text = PlanHeadText(plan, plan.moves.size());
            // The match starts at the line break before the volume line, and the erase stops just
            // short of the next line break. One line goes as a whole and its neighbours stay on
            // lines of their own.
            const std::size_t line = text.find("\nvolume ");
            QVERIFY(line != std::string::npos);
            text.erase(line, text.find('\n', line + 1) - line);
            // The word and the space after it take 16 bytes, so the version digit stands at index
            // 16. The comparison confirms that before the digit is overwritten.
            QCOMPARE(text.substr(0, 18), std::string("korvalo-renames 2\n"));
            text[16] = '1';
            // Moves and sum come after the head was altered, so the sum agrees with the older
            // text. The same edit on a finished PlanText would leave a wrong sum behind. Mind the
            // order of the arguments: the id goes first here, but is the last field of
            // PlannedMove.
            for (const PlannedMove& m : plan.moves)
                AppendPlannedMove(text, m.id, m.from, m.to);
            EndPlanText(text);
        } else {
            plan.identity.volume.clear();
            plan.identity.path.clear();
            text = PlanText(plan);
        }
        RenamePlan read;
        // Values left in the target must be overwritten: a reader that just skipped the missing
        // volume would leave these words in place.
        read.identity.volume = "stale";
        read.identity.path = "stale";
        QCOMPARE(ReadPlan(text, read), PlanReading::Read);
        QCOMPARE(read.identity.ino, plan.identity.ino);
        QCOMPARE(read.identity.volume, std::string());
        QCOMPARE(read.identity.path, std::string());
        QCOMPARE(read.moves.size(), plan.moves.size());
    }

    // A part of a command over several folders reads back with its group
    // (also from the head alone); a plan of one folder's command is written
    // as before, without one, so that the version before still reads it.
    void group_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("kind");
        QTest::newRow("without, rename") << false << int(RenamePlan::Kind::Rename);
        QTest::newRow("with, rename") << true << int(RenamePlan::Kind::Rename);
        QTest::newRow("with, undo") << true << int(RenamePlan::Kind::Undo);
        QTest::newRow("with, redo") << true << int(RenamePlan::Kind::Redo);
    }
    void group()
    {
        QFETCH(bool, grouped);
        QFETCH(int, kind);
        RenamePlan plan = Sample();
        // The kind travels through the table as an int and is turned back here, which spares the
        // enum a metatype.
        plan.kind = RenamePlan::Kind(kind);
        if (plan.kind != RenamePlan::Kind::Rename)
            plan.reverts = "00001765843200000000000-42-1.plan";
        if (grouped)
            plan.group = SampleGroup();
        const std::string text = PlanText(plan);
        // The version follows from the group alone, not from the kind: an undo with a group is
        // written as 3 just like a rename with one.
        QCOMPARE(FirstLine(text), std::string(grouped ? "korvalo-renames 3" : "korvalo-renames 2"));
        QCOMPARE(text.find("\ngroup") != std::string::npos, grouped);

        RenamePlan read, head;
        // For the row without a group this checks that reading takes an old group away, and for
        // the others that its id is replaced.
        read.group = SampleGroup();
        read.group->id = "stale";
        QCOMPARE(ReadPlan(text, read), PlanReading::Read);
        // The inner find gives the line break before the moves line; one step further, the outer
        // find gives the break that ends it. The head passed on thus includes the moves line with
        // its line break, and no move.
        QCOMPARE(ReadPlanHead(text.substr(0, text.find('\n', text.find("\nmoves ") + 1) + 1), head), PlanReading::Read);
        // A head must tell kind and group as fully as the whole plan does, so both go through the
        // same checks.
        for (const RenamePlan* r : {&read, &head}) {
            QCOMPARE(r->group.has_value(), grouped);
            QCOMPARE(int(r->kind), kind);
            if (!grouped)
                continue;
            QCOMPARE(r->group->id, plan.group->id);
            QCOMPARE(r->group->folder, plan.group->folder);
            QCOMPARE(r->group->identity.ino, plan.group->identity.ino);
            QCOMPARE(r->group->identity.fsid, plan.group->identity.fsid);
            QCOMPARE(r->group->identity.volume, plan.group->identity.volume);
            QCOMPARE(r->group->identity.path, plan.group->identity.path);
        }
        QCOMPARE(read.moves.size(), plan.moves.size());
        QCOMPARE(read.moves[1].to, plan.moves[1].to);
    }

    // The text of a plan of one folder's command as this version wrote it
    // before groups: it still reads, and is written byte for byte the same.
    void formerTextOfVersion2()
    {
        // Written out by hand, so that a change of the writer cannot change the expectation along
        // with it. The folder is in hex: 2f 66 2f is "/f/". A move is its id, the byte lengths of
        // both names, and the names run together: 5 and 5 split "a.doca.txt" into a.doc and a.txt.
        // A lone dash marks a value that is absent.
        std::string text = "korvalo-renames 2\nfolder 2f662f\nidentity 61267 3 2049 77\nvolume - -\n"
                           "command ext-list\ntime 1765843200\nkind rename\nreverts -\nmoves 000000000001\n"
                           "77 5 5 a.doca.txt\n";
        EndPlanText(text);
        RenamePlan read;
        QCOMPARE(ReadPlan(text, read), PlanReading::Read);
        QVERIFY(!read.group);
        QCOMPARE(read.folder, std::string("/f/"));
        QCOMPARE(read.command, std::string("ext-list"));
        QCOMPARE(read.moves.size(), std::size_t(1));
        // Writing the plan again compares all the fields at once, also those not checked above,
        // and the sum with them.
        QCOMPARE(PlanText(read), text);
    }

    // The group's lines are read as strictly as the rest.
    void damagedGroup_data()
    {
        QTest::addColumn<Edit>("edit");
        // Takes out everything from the first group line up to the moves line. The version still
        // says 3, which promises a group.
        QTest::newRow("version 3 without the group")
            << Edit([](std::string& t) {
                   const std::size_t at = t.find("\ngroup ");
                   t.erase(at, t.find("\nmoves ") - at);
               });
        QTest::newRow("group lines in version 2") << Edit([](std::string& t) { t[16] = '2'; });
        // The id starts 7 bytes after the match, so index 8 is its second character. The space
        // splits the id into two fields.
        QTest::newRow("an id with a space")
            << Edit([](std::string& t) { t[t.find("\ngroup ") + 8] = ' '; });
        QTest::newRow("an empty id")
            << Edit([](std::string& t) {
                   const std::size_t at = t.find("\ngroup ") + 7;
                   t.erase(at, t.find('\n', at) - at);
               });
        // In hex, 2f2e2e2f is "/../". It begins and ends with a slash as a folder should, so the
        // refusal must come from the dots.
        QTest::newRow("the top folder with dot dot")
            << Edit([](std::string& t) {
                   const std::size_t at = t.find("\ngroup-folder ") + 14;
                   t.replace(at, t.find('\n', at) - at, "2f2e2e2f");
               });
        // An identity is four numbers; here the fourth is left out.
        QTest::newRow("the top's identity cut short")
            << Edit([](std::string& t) {
                   const std::size_t at = t.find("\ngroup-identity ") + 16;
                   t.replace(at, t.find('\n', at) - at, "1 2 3");
               });
        // The volume line holds two fields, the volume and the path, and this leaves one. The
        // value itself is valid hex, so what is wrong is the count.
        QTest::newRow("the top's volume without its path")
            << Edit([](std::string& t) {
                   const std::size_t at = t.find("\ngroup-volume ") + 14;
                   t.replace(at, t.find('\n', at) - at, "2d");
               });
    }
    void damagedGroup()
    {
        QFETCH(Edit, edit);
        RenamePlan plan = Sample();
        plan.group = SampleGroup();
        // Cut after the head, where the sum is not yet made: only the head's reading is asked.
        std::string text = PlanHeadText(plan, plan.moves.size());
        edit(text);
        RenamePlan read;
        // No sum can give these edits away, so each must be refused by the check of the head's own
        // lines.
        QCOMPARE(ReadPlanHead(text, read), PlanReading::Damaged);
    }

    // The command words tell what the command made of the names; the words
    // written before, without that, still come apart.
    void commandWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("mode"); // -1: none
        QTest::addColumn<QByteArray>("ext");
        // Tells an empty extension, which means that extensions are removed, from a word that
        // names no extension at all. The ext column is empty in both cases.
        QTest::addColumn<bool>("hasExt");
        QTest::newRow("lower") << QByteArray(CaseCommandWord("case-list", NameCase::Lower).c_str()) << QByteArray("case-list")
                               << int(NameCase::Lower) << QByteArray() << false;
        QTest::newRow("first capital, one file")
            << QByteArray(CaseCommandWord("case-file", NameCase::FirstCapital).c_str()) << QByteArray("case-file")
            << int(NameCase::FirstCapital) << QByteArray() << false;
        QTest::newRow("extension") << QByteArray(ExtCommandWord("ext-list", ".txt").c_str()) << QByteArray("ext-list")
                                   << -1 << QByteArray(".txt") << true;
        QTest::newRow("extension of spaces and a newline")
            << QByteArray(ExtCommandWord("ext-file", ". a\nb").c_str()) << QByteArray("ext-file") << -1
            << QByteArray(". a\nb") << true;
        QTest::newRow("extensions removed") << QByteArray(ExtCommandWord("ext-list", "").c_str())
                                            << QByteArray("ext-list") << -1 << QByteArray() << true;
        QTest::newRow("former case word") << QByteArray("case-list") << QByteArray("case-list") << -1 << QByteArray() << false;
        QTest::newRow("former extension word") << QByteArray("ext-file") << QByteArray("ext-file") << -1 << QByteArray() << false;
        QTest::newRow("undo") << QByteArray("undo") << QByteArray("undo") << -1 << QByteArray() << false;
        // An unknown part after the colon does not spoil the word: the command is still told, and
        // the mode is reported as none. The next row asks the same of an extension that is not
        // hex.
        QTest::newRow("unknown case") << QByteArray("case-list:sideways") << QByteArray("case-list") << -1
                                      << QByteArray() << false;
        QTest::newRow("extension not in hex") << QByteArray("ext-list:.txt") << QByteArray("ext-list") << -1
                                              << QByteArray() << false;
    }
    void commandWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, command);
        QFETCH(int, mode);
        QFETCH(QByteArray, ext);
        QFETCH(bool, hasExt);
        // Written into a plan, a word is one line without spaces.
        QVERIFY(!word.contains(' ') && !word.contains('\n'));
        const CommandWord parsed = ParseCommandWord(word.toStdString());
        QCOMPARE(parsed.command, command.toStdString());
        // Minus one stands for no mode, so a missing mode cannot pass for one of the NameCase
        // values.
        QCOMPARE(parsed.mode ? int(*parsed.mode) : -1, mode);
        QCOMPARE(parsed.ext.has_value(), hasExt);
        if (hasExt)
            QCOMPARE(*parsed.ext, ext.toStdString());
    }

    void undoOfAPlanNamesIt()
    {
        RenamePlan plan = Sample();
        plan.kind = RenamePlan::Kind::Undo;
        plan.reverts = "00001765843200000000000-42-1.plan";
        RenamePlan head;
        // The first 400 bytes hold the whole head and break off before the sum. Reading them
        // succeeds because a head is judged without the moves, which is why head.moves stays empty
        // below.
        QCOMPARE(ReadPlanHead(PlanText(plan).substr(0, 400), head), PlanReading::Read);
        QCOMPARE(int(head.kind), int(RenamePlan::Kind::Undo));
        QCOMPARE(head.reverts, plan.reverts);
        QVERIFY(head.moves.empty());
    }

    void damage_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<PlanReading>("reading");
        const std::string text = PlanText(Sample());
        QTest::newRow("cut short in the moves")
            << Edit([](std::string& t) { t.resize(t.size() / 2); }) << PlanReading::Damaged;
        // Searches from the end, since the last move's name also contains "end " and a search from
        // the start would cut there.
        QTest::newRow("cut short before the sum")
            << Edit([](std::string& t) { t.resize(t.rfind("end ")); }) << PlanReading::Damaged;
        // The first line takes 18 bytes and "folder " another 7, so the cut falls after 15 digits
        // of the folder's hex, in the middle of a byte.
        QTest::newRow("cut in the head")
            << Edit([](std::string& t) { t.resize(40); }) << PlanReading::Damaged;
        QTest::newRow("empty") << Edit([](std::string& t) { t.clear(); }) << PlanReading::Damaged;
        // Turns a.txt into A.txt. The length stays 5 and the name is still a valid one, so nothing
        // but the sum can tell.
        QTest::newRow("a byte flipped in a name")
            << Edit([](std::string& t) { t[t.find("a.txt")] ^= 0x20; }) << PlanReading::Damaged;
        // The id 11 becomes 71, again a proper number, which leaves the sum as the sole witness.
        QTest::newRow("a byte flipped in a file id")
            << Edit([](std::string& t) { t[t.find("\n11 ") + 1] = '7'; }) << PlanReading::Damaged;
        // The second hex digit of the first byte, the f of 2f, becomes a g, which is no hex digit.
        QTest::newRow("a byte flipped in the folder")
            << Edit([](std::string& t) { t[t.find("folder ") + 8] ^= 1; }) << PlanReading::Damaged;
        // The text ends in a line break, so size minus 2 is the last digit of the sum. The choice
        // between 0 and 1 makes sure that the digit changes, whatever it was.
        QTest::newRow("a byte flipped in the sum")
            << Edit([](std::string& t) { t[t.size() - 2] = t[t.size() - 2] == '0' ? '1' : '0'; })
            << PlanReading::Damaged;
        QTest::newRow("a byte added at the end")
            << Edit([](std::string& t) { t += 'x'; }) << PlanReading::Damaged;
        // The sum still belongs to the text before the edit, yet Newer is expected and not
        // Damaged: the version is judged first, as a newer plan may be laid out in ways this
        // reader cannot check.
        QTest::newRow("a newer version")
            << Edit([](std::string& t) { t.replace(0, 17, "korvalo-renames 4"); }) << PlanReading::Newer;
        QTest::newRow("not a plan")
            << Edit([](std::string& t) { t = "korvalo-journal 1\n"; }) << PlanReading::Damaged;
    }

    void damage()
    {
        QFETCH(Edit, edit);
        QFETCH(PlanReading, reading);
        std::string text = PlanText(Sample());
        edit(text);
        RenamePlan read;
        QCOMPARE(ReadPlan(text, read), reading);
    }

    // A plan written whole, with a right sum, is still refused when a name
    // in it could lead out of its folder.
    void namesThatLeaveTheFolder_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("slash in the new name") << QByteArray("a") << QByteArray("../a") << QByteArray("/f/");
        QTest::newRow("slash in the old name") << QByteArray("x/a") << QByteArray("a") << QByteArray("/f/");
        QTest::newRow("dot dot") << QByteArray("a") << QByteArray("..") << QByteArray("/f/");
        QTest::newRow("dot") << QByteArray(".") << QByteArray("a") << QByteArray("/f/");
        QTest::newRow("empty name") << QByteArray("") << QByteArray("a") << QByteArray("/f/");
        // The length is given because QByteArray would otherwise stop at the NUL and hold just
        // "a".
        QTest::newRow("NUL in a name") << QByteArray("a\0b", 3) << QByteArray("a") << QByteArray("/f/");
        // A move onto its own name leads nowhere, but it is refused as well.
        QTest::newRow("the same name") << QByteArray("a") << QByteArray("a") << QByteArray("/f/");
        QTest::newRow("folder with dot dot") << QByteArray("a") << QByteArray("b") << QByteArray("/f/../g/");
        QTest::newRow("folder without its slash") << QByteArray("a") << QByteArray("b") << QByteArray("/f");
    }

    void namesThatLeaveTheFolder()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, folder);
        RenamePlan plan = Sample();
        plan.folder = folder.toStdString();
        // The bad move follows five good ones, so the test also shows that one such name makes the
        // whole plan unreadable. In the two folder rows the added move is harmless and the folder
        // alone is at fault.
        plan.moves.push_back({from.toStdString(), to.toStdString(), 99});
        RenamePlan read;
        QCOMPARE(ReadPlan(PlanText(plan), read), PlanReading::Damaged);
    }
};

QTEST_GUILESS_MAIN(tst_renameplan)
#include "tst_renameplan.moc"
