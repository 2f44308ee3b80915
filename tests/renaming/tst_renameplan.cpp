// The text of a rename plan: every name comes back byte for byte, and any
// damage makes the whole plan unreadable rather than followed in part.
#include "renaming/RenamePlan.h"

#include <QtTest>
#include <functional>

// The expected reading travels from addColumn to QFETCH inside a QVariant, and a QVariant can hold
// just the types known to Qt's meta-type system.
Q_DECLARE_METATYPE(PlanReading)

namespace {

// The damage rows search the text made from this plan for "a.txt", for the id 11 at the start of a
// line and for "folder ", so a change here can move or remove the place they edit.
RenamePlan Sample()
{
    RenamePlan plan;
    plan.folder = "/home/u/Фото/";
    plan.identity.fsType = 0x65735546;
    // Wider than 32 bits: a field narrowed on its way through the text would come back as
    // 0x34567890 and fail the comparison.
    plan.identity.fsid = 0x1234567890ULL;
    plan.identity.dev = 2049;
    plan.identity.ino = 131073;
    plan.identity.volume = "exfat EF73-5A3F";
    plan.identity.path = "/DCIM/Фото 2024\nновые";
    plan.command = "case-list";
    plan.time = 1765843200;
    // The names are picked to upset a line-based text: a line break, spaces at both ends, bytes
    // that are not UTF-8, and a name that opens like the closing line with the sum.
    plan.moves = {{"a.txt", "A.TXT", 11},
                  {"line\nbreak", "LINE\nBREAK", 12},
                  {" spaced  name ", " SPACED  NAME ", 13},
                  {"\xCF\xF0\xE8\xE2\xE5\xF2.doc", "\xCF\xF0\xE8\xE2\xE5\xF2.DOC", 14},
                  {"end 0123456789abcdef", "END 0123456789ABCDEF", 15}};
    return plan;
}

using Edit = std::function<void(std::string&)>;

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
        // QCOMPARE leaves the function on a mismatch, so the loop below cannot index past the end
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
            // The text is put together from its parts, head, moves and end, because the head must
            // be altered before the sum is made.
            text = PlanHeadText(plan, plan.moves.size());
            const std::size_t line = text.find("\nvolume ");
            QVERIFY(line != std::string::npos);
            // Erased from the line break before "volume" up to, but without, the one that ends
            // that line, so one break still parts the neighbouring lines.
            text.erase(line, text.find('\n', line + 1) - line);
            QCOMPARE(text.substr(0, 18), std::string("korvalo-renames 2\n"));
            // The name of the format and the space fill indexes 0 to 15, so index 16 is the
            // version digit and index 17 the line break.
            text[16] = '1';
            for (const PlannedMove& m : plan.moves)
                AppendPlannedMove(text, m.id, m.from, m.to);
            // Closed last, so that the sum fits the head as altered; an edit after this point
            // would read as damage.
            EndPlanText(text);
        } else {
            plan.identity.volume.clear();
            plan.identity.path.clear();
            text = PlanText(plan);
        }
        RenamePlan read;
        // Set beforehand to show that reading empties both fields when the plan has nothing for
        // them, rather than leaving what the caller had.
        read.identity.volume = "stale";
        read.identity.path = "stale";
        QCOMPARE(ReadPlan(text, read), PlanReading::Read);
        QCOMPARE(read.identity.ino, plan.identity.ino);
        QCOMPARE(read.identity.volume, std::string());
        QCOMPARE(read.identity.path, std::string());
        QCOMPARE(read.moves.size(), plan.moves.size());
    }

    void undoOfAPlanNamesIt()
    {
        RenamePlan plan = Sample();
        plan.kind = RenamePlan::Kind::Undo;
        plan.reverts = "00001765843200000000000-42-1.plan";
        RenamePlan head;
        // At most the first 400 bytes are passed, so the head has to be readable on its own; the
        // moves stay empty even where that piece reaches into them.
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
        // Searched from the back, because a file name in the sample also starts with "end "; a
        // search from the front would cut within the moves.
        QTest::newRow("cut short before the sum")
            << Edit([](std::string& t) { t.resize(t.rfind("end ")); }) << PlanReading::Damaged;
        QTest::newRow("cut in the head")
            << Edit([](std::string& t) { t.resize(40); }) << PlanReading::Damaged;
        QTest::newRow("empty") << Edit([](std::string& t) { t.clear(); }) << PlanReading::Damaged;
        // Flipping 0x20 turns "a.txt" into "A.txt", still a proper name that differs from its new
        // one, so it is left to the sum to tell.
        QTest::newRow("a byte flipped in a name")
            << Edit([](std::string& t) { t[t.find("a.txt")] ^= 0x20; }) << PlanReading::Damaged;
        // The id 11 becomes 71, which is as good a number as before.
        QTest::newRow("a byte flipped in a file id")
            << Edit([](std::string& t) { t[t.find("\n11 ") + 1] = '7'; }) << PlanReading::Damaged;
        // "folder " takes 7 characters, so offset 8 is the second one of the path: "/home" turns
        // into "/iome", still absolute and still closed by a slash.
        QTest::newRow("a byte flipped in the folder")
            << Edit([](std::string& t) { t[t.find("folder ") + 8] ^= 1; }) << PlanReading::Damaged;
        // The last digit becomes 1 if it was 0 and 0 otherwise, so the text differs whatever the
        // sum is.
        QTest::newRow("a byte flipped in the sum")
            << Edit([](std::string& t) { t[t.size() - 2] = t[t.size() - 2] == '0' ? '1' : '0'; })
            << PlanReading::Damaged;
        QTest::newRow("a byte added at the end")
            << Edit([](std::string& t) { t += 'x'; }) << PlanReading::Damaged;
        // The sum no longer fits after this edit either, yet the answer is Newer: the version has
        // to be judged before the sum.
        QTest::newRow("a newer version")
            << Edit([](std::string& t) { t.replace(0, 17, "korvalo-renames 3"); }) << PlanReading::Newer;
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
        // The length is given because the constructor would otherwise stop at the NUL and leave a
        // plain "a".
        QTest::newRow("NUL in a name") << QByteArray("a\0b", 3) << QByteArray("a") << QByteArray("/f/");
        QTest::newRow("the same name") << QByteArray("a") << QByteArray("a") << QByteArray("/f/");
        // In the two folder rows the move from "a" to "b" is in order, so the refusal can come
        // from the folder alone.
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
        // Added after five good moves: one bad name at the end is enough to refuse the whole plan.
        plan.moves.push_back({from.toStdString(), to.toStdString(), 99});
        RenamePlan read;
        QCOMPARE(ReadPlan(PlanText(plan), read), PlanReading::Damaged);
    }
};

QTEST_GUILESS_MAIN(tst_renameplan)
#include "tst_renameplan.moc"
