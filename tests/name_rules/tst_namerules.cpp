/*
 * Tests the functions that rewrite or judge a single file name: changing its case, folding it for
 * comparison, normalising and replacing its extension, numbering a name put aside, checking it
 * against Windows naming rules and ending a folder path with a slash. Names are byte strings, read
 * as UTF-8 when the whole name is valid UTF-8 and otherwise as Windows-1251, and the case tests
 * turn on that choice. The slots share no state, and each gets its input from the rows of its
 * _data twin. The folding test instead builds its rows from the case tables, so its coverage
 * follows them.
 */
#include <QtTest>

#include "name_rules/__Str.h"
#include "name_rules/NameRules.h"
#include "tests/support/Bytes.h"

#include <string>

class tst_namerules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // FirstCapital lowers the whole name and raises only its first character. The encoding has to
    // be settled on the name as given, before lowering: C1 80 80 is not valid UTF-8, but lowered
    // it becomes E1 80 80, which is valid. Deciding again at that point would leave the first
    // letter small instead of raising E1 back to C1.
    void applyNameCase_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<NameCase>("mode");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("lower") << QByteArray("ОТЧЁТ За 2024.TXT") << NameCase::Lower << QByteArray("отчёт за 2024.txt");
        QTest::newRow("upper") << QByteArray("отчёт за 2024.txt") << NameCase::Upper << QByteArray("ОТЧЁТ ЗА 2024.TXT");
        QTest::newRow("first capital") << QByteArray("ОТЧЁТ За 2024.TXT") << NameCase::FirstCapital
                                       << QByteArray("Отчёт за 2024.txt");
        // If the first character has no case, nothing is raised in its place: the "a" after the
        // underscore stays small, as do the letters after a leading dot or digit in the rows
        // below.
        QTest::newRow("first capital, underscore first") << QByteArray("_abc") << NameCase::FirstCapital
                                                         << QByteArray("_abc");
        QTest::newRow("first capital, yo first") << QByteArray("ёЛКА.Txt") << NameCase::FirstCapital
                                                 << QByteArray("Ёлка.txt");
        QTest::newRow("first capital, latin") << QByteArray("my FILE.Doc") << NameCase::FirstCapital
                                              << QByteArray("My file.doc");
        QTest::newRow("first capital, no raise after dot") << QByteArray(".PROFILE") << NameCase::FirstCapital
                                                           << QByteArray(".profile");
        QTest::newRow("first capital, digit first") << QByteArray("1ABC") << NameCase::FirstCapital << QByteArray("1abc");
        // é has no pair in the tables, so it stays as it is while the Latin letters after it are
        // still lowered.
        QTest::newRow("first capital, e acute first stays") << QByteArray("éCOLE") << NameCase::FirstCapital
                                                           << QByteArray("école");
        QTest::newRow("first capital, ukrainian first stays") << QByteArray("їЖАК") << NameCase::FirstCapital
                                                              << QByteArray("їжак");
        QTest::newRow("first capital, empty") << QByteArray("") << NameCase::FirstCapital << QByteArray("");
        // Windows-1251 bytes, not valid UTF-8: the Windows-1251 letter pairs change.
        QTest::newRow("first capital, cp1251 first byte") << QByteArray("\xE0\xC1" "C.TXT") << NameCase::FirstCapital
                                                          << QByteArray("\xC0\xE1" "c.txt");
        // The three bytes are ёЁК in Windows-1251. B8 rises to A8, while A8 and CA fall to B8 and
        // EA.
        QTest::newRow("first capital, cp1251 yo first") << QByteArray("\xB8\xA8\xCA") << NameCase::FirstCapital
                                                        << QByteArray("\xA8\xB8\xEA");
        // Lowered, "БЂЂ" gives bytes that read as UTF-8; it is still raised as Windows-1251.
        QTest::newRow("first capital, cp1251 lowered into UTF-8") << QByteArray("\xC1\x80\x80") << NameCase::FirstCapital
                                                                  << QByteArray("\xC1\x80\x80");
        // The one byte 0xFF makes the whole name Windows-1251, yet its Latin letters change as
        // usual. 0xFF itself is already a small letter.
        QTest::newRow("first capital, cp1251 later") << QByteArray("aB\xFF.TXT") << NameCase::FirstCapital
                                                     << QByteArray("Ab\xFF.txt");
        // D1 80 alone would be the UTF-8 letter "р" and would be raised to D0 A0. The 0xFF after
        // it makes the name Windows-1251, where D1 is already a capital and 80 has no pair, so
        // nothing changes.
        QTest::newRow("first capital, cp1251 D0 pair") << QByteArray("\xD1\x80\xFF") << NameCase::FirstCapital
                                                       << QByteArray("\xD1\x80\xFF");
        // A value outside the modes changes nothing.
        QTest::newRow("mode 3 unchanged") << QByteArray("MiXeD.Txt") << static_cast<NameCase>(3)
                                          << QByteArray("MiXeD.Txt");
        QTest::newRow("mode -1 unchanged") << QByteArray("MiXeD.Txt") << static_cast<NameCase>(-1)
                                           << QByteArray("MiXeD.Txt");
    }
    void applyNameCase()
    {
        QFETCH(QByteArray, name);
        QFETCH(NameCase, mode);
        QFETCH(QByteArray, expected);
        const std::string result = ApplyNameCase(Bytes(name), mode);
        QCOMPARE(result, Bytes(expected));
        // The two cases of a letter take equally many bytes in either encoding, for example D1 80
        // and D0 A0 in UTF-8, so a case change must keep the name's length.
        QCOMPARE(result.size(), std::size_t(name.size()));
    }

    // Letters are lost when a Windows-1251 name turns into valid UTF-8 through the case change,
    // because the new name would then be read in the other encoding. F1 91 29 is not valid UTF-8,
    // but raising F1 to D1 gives D1 91 29, which is.
    void caseChangeKeepsLetters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<NameCase>("mode");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("utf-8") << QByteArray("отчёт.txt") << NameCase::Upper << true;
        QTest::newRow("cp1251 stays cp1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2.TXT") << NameCase::Lower << true;
        // "с‘)" in Windows-1251, upper-cased: the bytes of "Ё)" in UTF-8.
        QTest::newRow("cp1251 upper into utf-8") << QByteArray("\xF1\x91)") << NameCase::Upper << false;
        // These bytes are valid UTF-8 from the start, so they change as UTF-8, D1 91 to D0 81, and
        // are read the same way before and after.
        QTest::newRow("cp1251 unchanged") << QByteArray("\xD1\x91)") << NameCase::Upper << true;
    }
    void caseChangeKeepsLetters()
    {
        QFETCH(QByteArray, name);
        QFETCH(NameCase, mode);
        QFETCH(bool, keeps);
        QCOMPARE(CaseChangeKeepsLetters(Bytes(name), ApplyNameCase(Bytes(name), mode)), keeps);
    }

    // Every letter the case tables change, as a name of its own: the UTF-8
    // letters found through the tables of code points, and the Windows-1251
    // letters through the byte tables, after a byte that keeps the name from
    // reading as UTF-8. Names that differ only by these case changes must
    // fold alike, or a case-only rename would not be known as one.
    void foldNameCase_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (char32_t c = 0; c < 0x10000; ++c) {
            char32_t up = c, low = c;
            // Both functions change their argument in place, so each works on its own copy and c
            // stays at hand for the comparison.
            UpCaseRus(up);
            LoCaseRus(low);
            // A letter needs a row if either map moves it: a capital is changed only by lowering
            // and a small letter only by raising.
            if (up == c && low == c)
                continue;
            const QString letter = QString::fromUcs4(&c, 1);
            QTest::addRow("U+%04X %s", unsigned(c), qPrintable(letter)) << letter.toUtf8();
        }
        for (int b = 0; b < 0x100; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            // The byte tables return the new value instead of changing the argument, so their
            // results are compared directly.
            if (UpCaseCp1251(byte) == byte && LoCaseCp1251(byte) == byte)
                continue;
            // 0x80 is a continuation byte with no lead before it, so the name is not valid UTF-8
            // whatever follows. It has no case pair of its own, which leaves the second byte as
            // the only one that can change.
            QTest::addRow("Windows-1251 0x%02X", b) << (QByteArray("\x80") + char(byte));
        }
    }
    void foldNameCase()
    {
        QFETCH(QByteArray, name);
        const std::string x = Bytes(name);
        const std::string upper = ApplyNameCase(x, NameCase::Upper), lower = ApplyNameCase(x, NameCase::Lower);
        // Without this check the comparisons below would hold trivially for a letter that
        // ApplyNameCase left alone.
        QVERIFY2(upper != lower, "the name tables change this letter too");
        QCOMPARE(FoldNameCase(upper), FoldNameCase(x));
        QCOMPARE(FoldNameCase(lower), FoldNameCase(x));
        // In a UTF-8 row the letter stands first and is raised. In a Windows-1251 row it stands
        // after 0x80 and is lowered, so both directions are met here.
        QCOMPARE(FoldNameCase(ApplyNameCase(x, NameCase::FirstCapital)), FoldNameCase(x));
    }

    // Spaces are cut from both ends first, then a dot is put in front unless the text already
    // starts with one: "  htm " becomes "htm" and then ".htm". Text that already begins with a
    // dot, even "...", gets no other.
    void normalizeExt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("spaces around") << QByteArray("  htm ") << QByteArray(".htm");
        QTest::newRow("dotted") << QByteArray(".txt") << QByteArray(".txt");
        QTest::newRow("dots only") << QByteArray("...") << QByteArray("...");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        // The emptiness test comes after trimming, so spaces alone give an empty extension and not
        // a lone dot. To ReplaceExt an empty extension means removal.
        QTest::newRow("all spaces") << QByteArray("   ") << QByteArray("");
        QTest::newRow("double") << QByteArray("tar.gz") << QByteArray(".tar.gz");
        QTest::newRow("inner space kept") << QByteArray(". txt") << QByteArray(". txt");
        // Only the space character is trimmed. The tab stays and is not a dot, so the dot goes
        // before it.
        QTest::newRow("tab not stripped") << QByteArray("\ttxt") << QByteArray(".\ttxt");
        QTest::newRow("cyrillic") << QByteArray(" тхт") << QByteArray(".тхт");
        QTest::newRow("star") << QByteArray("*") << QByteArray(".*");
    }
    void normalizeExt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(NormalizeExt(Bytes(text)), Bytes(expected));
    }

    // The name is cut at its last dot and the new extension, which brings its own dot, is
    // appended. With no dot to cut at, the extension is simply added to the end.
    void replaceExt_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("ext");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("html to htm") << QByteArray("index.html") << QByteArray(".htm") << QByteArray("index.htm");
        QTest::newRow("last dot only") << QByteArray("a.b.c") << QByteArray(".htm") << QByteArray("a.b.htm");
        QTest::newRow("no ext") << QByteArray("noext") << QByteArray(".htm") << QByteArray("noext.htm");
        QTest::newRow("remove") << QByteArray("index.html") << QByteArray("") << QByteArray("index");
        QTest::newRow("remove, no ext") << QByteArray("noext") << QByteArray("") << QByteArray("noext");
        // A leading dot counts as the start of an extension here, so nothing of ".profile"
        // survives, and an empty extension leaves an empty name. AsideName below treats the same
        // name as having no extension.
        QTest::newRow("leading dot") << QByteArray(".profile") << QByteArray(".txt") << QByteArray(".txt");
        QTest::newRow("leading dot removed") << QByteArray(".profile") << QByteArray("") << QByteArray("");
        QTest::newRow("trailing dot") << QByteArray("name.") << QByteArray(".txt") << QByteArray("name.txt");
        // A dot counts only if no backslash or colon comes after it. In "a.b\c" the last dot lies
        // before the backslash, so the name has no extension and ".x" is added. In "a:b.c" the dot
        // comes after the colon and is used.
        QTest::newRow("backslash after dot") << QByteArray("a.b\\c") << QByteArray(".x") << QByteArray("a.b\\c.x");
        QTest::newRow("colon after dot") << QByteArray("a.b:c") << QByteArray(".x") << QByteArray("a.b:c.x");
        QTest::newRow("dot after colon") << QByteArray("a:b.c") << QByteArray(".x") << QByteArray("a:b.x");
        QTest::newRow("cyrillic") << QByteArray("отчёт.ТХТ") << QByteArray(".doc") << QByteArray("отчёт.doc");
        QTest::newRow("cp1251 bytes kept") << QByteArray("\xEE\xF2\xF7\xB8\xF2.txt") << QByteArray(".doc")
                                           << QByteArray("\xEE\xF2\xF7\xB8\xF2.doc");
    }
    void replaceExt()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, ext);
        QFETCH(QByteArray, expected);
        QCOMPARE(ReplaceExt(Bytes(name), Bytes(ext)), Bytes(expected));
    }

    // The name beside a file's own two names, and telling it again.
    void asideName_data()
    {
        // The number goes in front of the last dot, after a space and in parentheses, so the file
        // keeps its extension. Where there is no extension, or the only dot is the first
        // character, it goes at the end.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("extension") << QByteArray("DSC_0002.jpeg") << 2 << QByteArray("DSC_0002 (2).jpeg");
        QTest::newRow("last dot only") << QByteArray("a.b.c") << 3 << QByteArray("a.b (3).c");
        QTest::newRow("no extension") << QByteArray("Отчёт") << 2 << QByteArray("Отчёт (2)");
        QTest::newRow("leading dot") << QByteArray(".profile") << 2 << QByteArray(".profile (2)");
        QTest::newRow("cp1251 bytes kept") << QByteArray("\xEE\xF2\xF7\xB8\xF2.txt") << 99
                                           << QByteArray("\xEE\xF2\xF7\xB8\xF2 (99).txt");
    }
    void asideName()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, n);
        QFETCH(QByteArray, expected);
        QCOMPARE(AsideName(Bytes(name), n), Bytes(expected));
        QVERIFY(IsAsideName(Bytes(expected), Bytes(name)));
        // A name is not an aside name of itself, so the original and the file put beside it can be
        // told apart.
        QVERIFY(!IsAsideName(Bytes(name), Bytes(name)));
        // Recognition has limits on the number: 2, 3 and 99 from the rows are known again, but 1
        // and 100 are not, even when AsideName itself built the name.
        QVERIFY(!IsAsideName(AsideName(Bytes(name), 100), Bytes(name)));
        QVERIFY(!IsAsideName(AsideName(Bytes(name), 1), Bytes(name)));
    }

    void windowsFriendlyName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("friendly");
        QTest::newRow("plain") << QByteArray("report.txt") << true;
        QTest::newRow("Russian") << QByteArray("Отчёт.TXT") << true;
        QTest::newRow("no extension") << QByteArray("README") << true;
        // Win32 path handling drops a closing dot or space, so a file with such a name could not
        // be reached there by the name as written.
        QTest::newRow("trailing dot") << QByteArray("report.") << false;
        QTest::newRow("trailing space") << QByteArray("report.txt ") << false;
        QTest::newRow("colon") << QByteArray("a:b.txt") << false;
        // What counts is the text before the first dot, without its closing spaces and in any
        // letter case: "Nul.tar.gz" gives "Nul" and "aux  .doc" gives "aux", both reserved for
        // devices.
        QTest::newRow("device") << QByteArray("CON") << false;
        QTest::newRow("device, lower case, extension") << QByteArray("con.txt") << false;
        QTest::newRow("device, two extensions") << QByteArray("Nul.tar.gz") << false;
        QTest::newRow("device, spaces before the dot") << QByteArray("aux  .doc") << false;
        QTest::newRow("numbered device") << QByteArray("COM1.log") << false;
        QTest::newRow("numbered device, LPT9") << QByteArray("lpt9") << false;
        // The superscript digits ¹ ² ³ (U+00B9, U+00B2, U+00B3) number devices too.
        QTest::newRow("numbered device, superscript 1") << QByteArray("COM\xC2\xB9") << false;
        QTest::newRow("numbered device, superscript 2, extension") << QByteArray("lpt\xC2\xB2.txt") << false;
        QTest::newRow("numbered device, superscript 3, spaces before the dot") << QByteArray("Com\xC2\xB3 .log")
                                                                               << false;
        QTest::newRow("superscript 4 numbers no device") << QByteArray("COM\xE2\x81\xB4.txt") << true;
        // COM and LPT take exactly one digit, so a second sign after it makes an ordinary name, as
        // with COM10 below.
        QTest::newRow("superscript 1 after COM1 is no device") << QByteArray("COM1\xC2\xB9") << true;
        // U+00B5 is C2 B5 in UTF-8 and shares its first byte with the superscript digits, so the
        // second byte has to be checked too.
        QTest::newRow("other Latin-1 sign after COM is no device") << QByteArray("COM\xC2\xB5.txt") << true;
        QTest::newRow("COM0 is no device") << QByteArray("COM0.txt") << true;
        QTest::newRow("COM10 is no device") << QByteArray("COM10.txt") << true;
        QTest::newRow("device name inside a longer one") << QByteArray("CONSOLE.txt") << true;
        // The device name comes after the dot here, and an extension is not compared with the
        // device names.
        QTest::newRow("device name as extension") << QByteArray("report.con") << true;
    }

    void windowsFriendlyName()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, friendly);
        QCOMPARE(IsWindowsFriendlyName(name.toStdString()), friendly);
    }

    // The result can have an entry's name appended directly, so exactly one slash must close it:
    // "/data" and "/data/" both give "/data/".
    void folderPrefix_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("folder") << QByteArray("/data") << QByteArray("/data/");
        QTest::newRow("already") << QByteArray("/data/") << QByteArray("/data/");
        // An empty folder stays empty. A slash added here would turn it into the root.
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        // The folder is "/a\". Its backslash is part of the name and not a separator, so the slash
        // is still added. ReplaceExt, by contrast, does stop at a backslash.
        QTest::newRow("backslash is a name byte") << QByteArray("/a\\") << QByteArray("/a\\/");
    }
    void folderPrefix()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, expected);
        QCOMPARE(FolderPrefix(Bytes(folder)), Bytes(expected));
    }
};

QTEST_MAIN(tst_namerules)
#include "tst_namerules.moc"
