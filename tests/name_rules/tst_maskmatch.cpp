/*
 * Runs the mask functions on tables of names, masks and expected results, all held as raw bytes so
 * that names which are not valid UTF-8 can stand beside ordinary ones. Qt Test calls a slot once
 * for each row that its _data twin adds, and QFETCH reads the columns back by name and type. A
 * mask is first split at semicolons, and matching then works on one part at a time. The last tests
 * bind a literal's key to matching: where the literal matches a name's start, both must give the
 * same key.
 */
#include <QtTest>

#include "name_rules/MaskMatch.h"
#include "tests/support/Bytes.h"

#include <string>

class tst_maskmatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Splitting drops nothing: n semicolons give n + 1 parts, so "a;;b" gives three with an empty
    // one in the middle, and an empty mask gives one empty part, not an empty list.
    void splitMask_data()
    {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::newRow("one") << QByteArray("*.*") << QList<QByteArray>{"*.*"};
        QTest::newRow("two") << QByteArray("*.htm;*.gif") << QList<QByteArray>{"*.htm", "*.gif"};
        QTest::newRow("trailing empty") << QByteArray("*.txt;") << QList<QByteArray>{"*.txt", ""};
        QTest::newRow("inner empty") << QByteArray("a;;b") << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("empty mask") << QByteArray("") << QList<QByteArray>{""};
        QTest::newRow("spaces kept") << QByteArray(" *.a ; b") << QList<QByteArray>{" *.a ", " b"};
    }
    void splitMask()
    {
        QFETCH(QByteArray, mask);
        QFETCH(QList<QByteArray>, parts);
        const auto got = SplitMask(Bytes(mask));
        // A failed QCOMPARE returns from the slot, so with the sizes checked first the loop cannot
        // index past the end of got.
        QCOMPARE(got.size(), std::size_t(parts.size()));
        for (qsizetype i = 0; i < parts.size(); ++i)
            QCOMPARE(got[std::size_t(i)], Bytes(parts[i]));
    }

    void match_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<bool>("matches");
        QTest::newRow("all, with dot") << QByteArray("a.txt") << QByteArray("*.*") << true;
        // "*.*" is a case of its own: read as a plain pattern it would need a dot, yet it takes in
        // names that have none.
        QTest::newRow("all, no dot") << QByteArray("README") << QByteArray("*.*") << true;
        QTest::newRow("all, invalid utf8") << QByteArray("\xFF\xFE") << QByteArray("*.*") << true;
        QTest::newRow("star") << QByteArray("README") << QByteArray("*") << true;
        QTest::newRow("empty part") << QByteArray("a.txt") << QByteArray("") << false;
        QTest::newRow("ext") << QByteArray("a.txt") << QByteArray("*.txt") << true;
        QTest::newRow("ext, case") << QByteArray("A.TxT") << QByteArray("*.txt") << true;
        QTest::newRow("ext, longer") << QByteArray("a.txt2") << QByteArray("*.txt") << false;
        QTest::newRow("ext, dot required") << QByteArray("atxt") << QByteArray("*.txt") << false;
        QTest::newRow("ext twice in name") << QByteArray("a.txt.txt") << QByteArray("*.txt") << true;
        QTest::newRow("star matches nothing") << QByteArray(".txt") << QByteArray("*.txt") << true;
        // A closing ".*" may also match nothing at all, dot included. The stem must still be
        // whole, which is why "reports" fails below.
        QTest::newRow("name dot star, no ext") << QByteArray("report") << QByteArray("report.*") << true;
        QTest::newRow("name dot star, ext") << QByteArray("report.doc") << QByteArray("REPORT.*") << true;
        QTest::newRow("name dot star, other name") << QByteArray("reports") << QByteArray("report.*") << false;
        QTest::newRow("dot star needs the stem") << QByteArray("a") << QByteArray("b.*") << false;
        QTest::newRow("star dot, no dot") << QByteArray("noext") << QByteArray("*.") << false;
        QTest::newRow("cyrillic case") << QByteArray("Отчёт.ТХТ") << QByteArray("ОТЧЁТ.тхт") << true;
        QTest::newRow("yo") << QByteArray("ёж") << QByteArray("Ё*") << true;
        QTest::newRow("yo is not ye") << QByteArray("ёж") << QByteArray("е*") << false;
        // Only Latin a-z and the Russian letters fold. Other accented or Cyrillic letters match
        // only in the same case.
        QTest::newRow("e acute has no pair") << QByteArray("école") << QByteArray("ÉCOLE") << false;
        QTest::newRow("ukrainian has no pair") << QByteArray("їжак") << QByteArray("Їжак") << false;
        // A question mark takes one character, not one byte: "я" has two bytes in UTF-8 and the
        // emoji below has four.
        QTest::newRow("question, one letter") << QByteArray("я.txt") << QByteArray("?.txt") << true;
        QTest::newRow("question, two letters") << QByteArray("яя.txt") << QByteArray("?.txt") << false;
        QTest::newRow("question, emoji") << QByteArray("😀") << QByteArray("?") << true;
        QTest::newRow("question, none") << QByteArray(".txt") << QByteArray("?.txt") << false;
        // In a name that is not valid UTF-8 a bad byte counts as one character, so 0xFF fits one
        // question mark and the pair CF F0 does not.
        QTest::newRow("question, invalid byte") << QByteArray("\xFF.txt") << QByteArray("?.txt") << true;
        QTest::newRow("question, two invalid bytes") << QByteArray("\xCF\xF0.txt") << QByteArray("?.txt") << false;
        QTest::newRow("invalid name, ascii case") << QByteArray("\xCF\xF0.TXT") << QByteArray("*.txt") << true;
        QTest::newRow("invalid byte exact") << QByteArray("\xCF\xF0") << QByteArray("\xCF*") << true;
        // 0xEF and 0xCF are the two cases of one Windows-1251 letter, but matching compares such
        // bytes exactly.
        QTest::newRow("invalid byte no case") << QByteArray("\xEF\xF0") << QByteArray("\xCF*") << false;
        // The second star must swallow "YbZ" for c to land on the last byte. Without that final c,
        // no way of dividing the name fits.
        QTest::newRow("backtracking") << QByteArray("aXbYbZc") << QByteArray("a*b*c") << true;
        QTest::newRow("backtracking fails") << QByteArray("aXbYbZ") << QByteArray("a*b*c") << false;
        QTest::newRow("star star") << QByteArray("abc") << QByteArray("**c") << true;
        QTest::newRow("literal") << QByteArray("abc") << QByteArray("abc") << true;
        QTest::newRow("literal, shorter name") << QByteArray("ab") << QByteArray("abc") << false;
        QTest::newRow("literal, longer name") << QByteArray("abcd") << QByteArray("abc") << false;
        // The star may take nothing, but the question mark needs a character: here the star takes
        // "a" and leaves "b", while "a*?" has nothing left in "a".
        QTest::newRow("star then question") << QByteArray("ab") << QByteArray("*?") << true;
        QTest::newRow("star then question, empty rest") << QByteArray("a") << QByteArray("a*?") << false;
        QTest::newRow("brackets are literal") << QByteArray("a") << QByteArray("[a]") << false;
        QTest::newRow("brackets literal match") << QByteArray("[A]") << QByteArray("[a]") << true;
    }
    void match()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, part);
        QFETCH(bool, matches);
        QCOMPARE(MatchMaskPart(Bytes(name), Bytes(part)), matches);
    }

    // Only the star and the question mark make a part wild. Brackets do not, in step with
    // matching, where they stand for themselves.
    void hasWildcards_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<bool>("wild");
        QTest::newRow("star") << QByteArray("*.txt") << true;
        QTest::newRow("question") << QByteArray("a?.txt") << true;
        QTest::newRow("plain") << QByteArray("a.txt") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("brackets") << QByteArray("[a].txt") << false;
    }
    void hasWildcards()
    {
        QFETCH(QByteArray, part);
        QFETCH(bool, wild);
        QCOMPARE(HasWildcards(Bytes(part)), wild);
    }

    // A literal's key is that of every name's start that the literal matches.
    void literalKey_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("same") << QByteArray("report") << QByteArray("report.txt");
        QTest::newRow("Latin in other case") << QByteArray("REPORT") << QByteArray("Report.txt");
        QTest::newRow("Cyrillic in other case, Ё") << QByteArray("ЁЛКА") << QByteArray("ёлка.doc");
        QTest::newRow("wildcards as themselves") << QByteArray("what?*") << QByteArray("WHAT?*.txt");
        QTest::newRow("not valid UTF-8") << QByteArray("\xCF\xF0") << QByteArray("\xCF\xF0.txt");
        QTest::newRow("empty") << QByteArray("") << QByteArray(".hidden");
    }
    void literalKey()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QByteArray, name);
        const std::string n = Bytes(name);
        // The row's name needs a dot: without one find gives npos, and substr would throw
        // std::out_of_range.
        const std::size_t dot = n.find('.');
        // The rest of the name serves as the part, so this shows that the literal matches the
        // start before the two keys are compared.
        QVERIFY(MatchLiteralThenPart(n, Bytes(literal), n.substr(dot)));
        QCOMPARE(LiteralKey(n.substr(0, dot)), LiteralKey(Bytes(literal)));
    }
    // Keys must not join what matching keeps apart, such as é and É, or the lone bytes CF and EF.
    void literalKeyTellsApart()
    {
        QVERIFY(LiteralKey("report") != LiteralKey("reports"));
        QVERIFY(LiteralKey("É") != LiteralKey("é")); // outside the tables' pairs
        QVERIFY(LiteralKey("\xCF") != LiteralKey("\xEF"));
        QVERIFY(!MatchLiteralThenPart("É.txt", "é", ".txt"));
    }
};

// QTEST_MAIN supplies main. The moc output is included after it because a Q_OBJECT class defined
// in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(tst_maskmatch)
#include "tst_maskmatch.moc"
