/*
 * Tests the text layer for names: trimming spaces, Russian and Latin case maps, the UTF-8 reader
 * and writer, and the fallback to Windows-1251 for bytes that are not valid UTF-8. The helpers at
 * the top form a second, separate implementation of the encoding, the Windows-1251 table and its
 * case rules, and the tests compare the functions under test with them. Where the input range is
 * small enough, a test walks all of it, be it 256 bytes or all code points up to 10FFFF. Rows
 * written by hand cover broken sequences and the edges of the ranges.
 */
#include <QtTest>

#include "name_rules/__Str.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/Utf8.h"
#include "tests/support/Bytes.h"

#include <string>

namespace {

// Encodes without judging its input: a surrogate gets the three-byte form that its number would
// have, which the reader and writer tests below rely on. The argument must not exceed 0x10FFFF.
// For U+0401 the two-byte branch gives C0 | 10 = D0 and 80 | 01 = 81.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+1F600 gives F0, then 80 | 1F = 9F, 80 | 18 = 98 and 80 | 00 = 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The case maps on Windows-1251 bytes, as the original tables define them.
unsigned char UpByte1251(unsigned char b)
{
    if (b >= 0x61 && b <= 0x7A)
        return b - 0x20;
    // No upper bound is needed, since an unsigned char ends at 0xFF. 0xFF itself becomes 0xDF.
    if (b >= 0xE0)
        return b - 0x20;
    // Ё and ё lie outside the alphabet's two blocks and are 0x10 apart, not 0x20, so they need a
    // line of their own.
    if (b == 0xB8)
        return 0xA8;
    return b;
}

unsigned char LowByte1251(unsigned char b)
{
    if (b >= 0x41 && b <= 0x5A)
        return b + 0x20;
    // The upper bound matters here: from 0xE0 on the letters are already small, and adding 0x20
    // would run past 0xFF and wrap round to 0x00.
    if (b >= 0xC0 && b <= 0xDF)
        return b + 0x20;
    if (b == 0xA8)
        return 0xB8;
    return b;
}

// Windows-1251 0x80-0xFF; 0x98 has no character.
constexpr char32_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The lower half is ASCII and maps to itself, so the table holds only the upper half and is
// indexed from 0x80. Byte 0xA8 reads entry 0x28, which is U+0401. Byte 0x98 gives U+FFFD.
char32_t FromCp1251(unsigned char b)
{
    return b < 0x80 ? char32_t(b) : kCp1251[b - 0x80];
}

// The range 0410-044F holds the capitals and small letters of the Russian alphabet in one run,
// except Ё and ё, which Unicode places outside it.
bool IsPairMember(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x044F) || c == 0x0401
        || c == 0x0451;
}

} // namespace

class tst_str : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the space character 0x20 is trimmed, and only from the ends. A tab or line break stops
    // the trimming, so in "\t a " the space behind the tab is kept.
    void spaces_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("both");
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << QByteArray("") << QByteArray("");
        QTest::newRow("only spaces") << QByteArray("   ") << QByteArray("") << QByteArray("") << QByteArray("");
        QTest::newRow("both ends") << QByteArray("  a b  ") << QByteArray("  a b") << QByteArray("a b  ")
                                   << QByteArray("a b");
        QTest::newRow("leading tab stays") << QByteArray("\t a ") << QByteArray("\t a") << QByteArray("\t a ")
                                           << QByteArray("\t a");
        // The no-break space is C2 A0 in UTF-8 and counts as text. Only the ordinary space after
        // the second one goes.
        QTest::newRow("no-break space stays") << QByteArray("\xC2\xA0x\xC2\xA0 ") << QByteArray("\xC2\xA0x\xC2\xA0")
                                              << QByteArray("\xC2\xA0x\xC2\xA0 ") << QByteArray("\xC2\xA0x\xC2\xA0");
        QTest::newRow("line break stays") << QByteArray(" x\n") << QByteArray(" x\n") << QByteArray("x\n")
                                          << QByteArray("x\n");
        QTest::newRow("invalid utf8 kept") << QByteArray(" \xFF ") << QByteArray(" \xFF") << QByteArray("\xFF ")
                                           << QByteArray("\xFF");
    }
    void spaces()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, right);
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, both);
        // The three functions edit their argument in place, so each gets its own copy of the
        // input.
        std::string r = Bytes(in), l = Bytes(in), b = Bytes(in);
        DelRightSpaces(r);
        DelLeftSpaces(l);
        DelSpaces(b);
        QCOMPARE(r, Bytes(right));
        QCOMPARE(l, Bytes(left));
        QCOMPARE(b, Bytes(both));
    }

    void caseStrings_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("upper");
        QTest::addColumn<QByteArray>("lower");
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << QByteArray("");
        QTest::newRow("spruce") << QByteArray("ёлка-Tree1.txt") << QByteArray("ЁЛКА-TREE1.TXT")
                                << QByteArray("ёлка-tree1.txt");
        // Has all 33 letters, so that a slip at either end of a range, or with ё, which lies
        // outside the run of the others, would show.
        QTest::newRow("whole alphabet") << QByteArray("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                        << QByteArray("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")
                                        << QByteArray("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        // Cyrillic letters outside the Russian alphabet do have case in Unicode, but these maps
        // leave them alone in both directions.
        QTest::newRow("other cyrillic stays") << QByteArray("ЎўІіЇїЄєҐґЀѐЂђЉљ") << QByteArray("ЎўІіЇїЄєҐґЀѐЂђЉљ")
                                              << QByteArray("ЎўІіЇїЄєҐґЀѐЂђЉљ");
        QTest::newRow("other letters stay") << QByteArray("éÉßΣσ") << QByteArray("éÉßΣσ") << QByteArray("éÉßΣσ");
        QTest::newRow("emoji and cjk") << QByteArray("a😀я中") << QByteArray("A😀Я中") << QByteArray("a😀я中");
        // The length is given because QByteArray would otherwise stop at the NUL byte. The four
        // bytes are "a", the NUL and the two of "я", which must still change although it follows
        // the NUL.
        QTest::newRow("nul byte") << QByteArray("a\0я", 4) << QByteArray("A\0Я", 4) << QByteArray("a\0я", 4);
    }
    void caseStrings()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, upper);
        QFETCH(QByteArray, lower);
        std::string u = Bytes(in), l = Bytes(in);
        UpperRus(u);
        LowerRus(l);
        QCOMPARE(u, Bytes(upper));
        QCOMPARE(l, Bytes(lower));
    }

    // Every Windows-1251 code through the byte rules, and through ours after
    // decoding, gives the same character.
    void cp1251CarryOver()
    {
        // The counter is an int because an unsigned char never reaches 256 and the loop would not
        // end.
        for (int code = 0; code < 256; ++code) {
            const auto b = static_cast<unsigned char>(code);
            const char32_t c = FromCp1251(b);
            char32_t up = c, low = c;
            UpCaseRus(up);
            LoCaseRus(low);
            // Raising the byte and then decoding it must give the same as decoding it and then
            // raising the character. Byte E0 becomes C0, which decodes to U+0410, and E0 itself
            // decodes to U+0430, which UpCaseRus must also turn into U+0410.
            QVERIFY2(up == FromCp1251(UpByte1251(b)), qPrintable(QString::number(code, 16)));
            QVERIFY2(low == FromCp1251(LowByte1251(b)), qPrintable(QString::number(code, 16)));

            // The same comparison for the string functions, which have to find the character in
            // its UTF-8 bytes first.
            std::string us = Utf8(c), ls = Utf8(c);
            UpperRus(us);
            LowerRus(ls);
            QVERIFY2(us == Utf8(FromCp1251(UpByte1251(b))), qPrintable(QString::number(code, 16)));
            QVERIFY2(ls == Utf8(FromCp1251(LowByte1251(b))), qPrintable(QString::number(code, 16)));
        }
    }

    // Outside the pairs no code point changes, and the string maps agree with
    // the character maps on every code point.
    void allCodePoints()
    {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            // Surrogates have no valid UTF-8 form. The string maps would take their bytes for
            // Windows-1251 and change them, ED to CD for example, so the comparison below would
            // not hold.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            char32_t up = c, low = c;
            UpCaseRus(up);
            LoCaseRus(low);
            if (!IsPairMember(c)) {
                QVERIFY2(up == c && low == c, qPrintable(QString::number(c, 16)));
                // The character maps are checked on all code points that get here, but the string
                // maps only up to U+0500. All pairs lie below that, so none is passed over.
                if (c > 0x500)
                    continue;
            }
            std::string us = Utf8(c), ls = Utf8(c);
            UpperRus(us);
            LowerRus(ls);
            QVERIFY2(us == Utf8(up), qPrintable(QString::number(c, 16)));
            QVERIFY2(ls == Utf8(low), qPrintable(QString::number(c, 16)));
        }
    }

    // Not valid UTF-8: the name is Windows-1251 and changes by its byte pairs,
    // 0x61-0x7A/0x41-0x5A, 0xE0-0xFF/0xC0-0xDF and 0xB8/0xA8; every other byte stays.
    void invalidUtf8_data()
    {
        // One bad byte anywhere decides for the whole name, so even sequences that would be valid
        // by themselves change byte by byte.
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("upper");
        QTest::addColumn<QByteArray>("lower");
        // "Привет.TXT" in Windows-1251.
        QTest::newRow("cp1251 name") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2.TXT")
                                     << QByteArray("\xCF\xD0\xC8\xC2\xC5\xD2.TXT")
                                     << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2.txt");
        // "Рёк" in Windows-1251: D0 B8 alone would read as UTF-8 "и".
        QTest::newRow("cp1251 pairing into cyrillic") << QByteArray("\xD0\xB8\xEA.doc")
                                                      << QByteArray("\xD0\xA8\xCA.DOC")
                                                      << QByteArray("\xF0\xB8\xEA.doc");
        // Ё/ё, and Ў/ў, Ђ, the no-break space, which have no pair.
        QTest::newRow("cp1251 yo and letters without a pair") << QByteArray("\xB8\xA8\xA1\xA2\x80\xA0\xFF")
                                                              << QByteArray("\xA8\xA8\xA1\xA2\x80\xA0\xDF")
                                                              << QByteArray("\xB8\xB8\xA1\xA2\x80\xA0\xFF");
        // Shown as Windows-1251 as a whole, so its UTF-8-looking bytes are Windows-1251 letters too.
        QTest::newRow("valid cyrillic beside a bad byte") << QByteArray("яЯ\xFF" "aA")
                                                          << QByteArray("\xD1\x8F\xD0\xAF\xDF" "AA")
                                                          << QByteArray("\xF1\x8F\xF0\xAF\xFF" "aa");
        // D0 opens a two-byte sequence that never ends. As Windows-1251 it is a capital letter, so
        // raising keeps it and lowering gives F0.
        QTest::newRow("truncated at end") << QByteArray("ab\xD0") << QByteArray("AB\xD0") << QByteArray("ab\xF0");
        QTest::newRow("lone continuation") << QByteArray("\x80z") << QByteArray("\x80Z") << QByteArray("\x80z");
        // C0 AF is "/" spelt in two bytes where one is enough, which UTF-8 forbids. So C0 is
        // lowered to E0 as a letter, while AF has no pair and stays.
        QTest::newRow("overlong") << QByteArray("\xC0\xAFq") << QByteArray("\xC0\xAFQ") << QByteArray("\xE0\xAFq");
        // The "я" at the end is D1 8F. Because of the surrogate before it, D1 is treated as a
        // Windows-1251 capital: raising leaves it alone and lowering makes it F1.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80я") << QByteArray("\xCD\xA0\x80\xD1\x8F")
                                   << QByteArray("\xED\xA0\x80\xF1\x8F");
        QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80Я") << QByteArray("\xD4\x90\x80\x80\xD0\xAF")
                                      << QByteArray("\xF4\x90\x80\x80\xF0\xAF");
    }
    void invalidUtf8()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, upper);
        QFETCH(QByteArray, lower);
        // Makes sure that the row really takes the Windows-1251 path. A row of valid UTF-8 would
        // test the other one.
        QVERIFY(!IsValidUtf8(Bytes(in)));
        std::string u = Bytes(in), l = Bytes(in);
        UpperRus(u);
        LowerRus(l);
        QCOMPARE(u, Bytes(upper));
        QCOMPARE(l, Bytes(lower));
        // Windows-1251 letters change one byte for one byte, so the length must stay the same.
        QCOMPARE(u.size(), std::size_t(in.size()));
        QCOMPARE(l.size(), std::size_t(in.size()));
        // EF BF BD is U+FFFD, the replacement character. Finding it would mean that bad bytes had
        // been decoded and replaced, and the file's real name lost.
        QVERIFY(u.find("\xEF\xBF\xBD") == std::string::npos);
        QVERIFY(l.find("\xEF\xBF\xBD") == std::string::npos);
    }

    void validity_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ascii") << QByteArray("abc.txt") << true;
        QTest::newRow("cyrillic") << QByteArray("Отчёт") << true;
        // U+FFFF is a noncharacter but still a scalar value, so its encoding is valid.
        QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << true;
        QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        // An overlong form spells a character in more bytes than it needs and must be refused.
        // This one decodes to "/", as does the three-byte form below, and F0 8F BF BF would be
        // U+FFFF, which fits in three bytes.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong 3 byte") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("overlong 4 byte") << QByteArray("\xF0\x8F\xBF\xBF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xB0\x80") << false;
        // These bytes would decode to 0x110000, one past the last code point, although F4 is a
        // legal lead byte.
        QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
        QTest::newRow("truncated") << QByteArray("\xE2\x82") << false;
        QTest::newRow("bad continuation") << QByteArray("\xE2\x28\xA1") << false;
        QTest::newRow("cp1251") << QByteArray("\xCF\xF0\xE8") << false;
    }
    void validity()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(IsValidUtf8(Bytes(bytes)), valid);
    }

    // Every scalar value reads back from its own encoding; surrogates never do.
    void decodeEveryCodePoint()
    {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const std::string bytes = Utf8(c);
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
            // The starting value is no code point, so a reader that reports a length without
            // storing a result is caught by the comparison below.
            char32_t got = 0xFFFFFFFF;
            // DecodeUtf8 returns the number of bytes it used and stores the character in got. A
            // length of 0 means that no character could be read.
            const std::size_t len = DecodeUtf8(p, p + bytes.size(), got);
            if (c >= 0xD800 && c <= 0xDFFF) {
                QVERIFY2(len == 0, qPrintable(QString::number(c, 16)));
            } else if (len != bytes.size() || got != c) {
                QFAIL(qPrintable(QString::number(c, 16)));
            }
        }
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("available");   // bytes the reader may look at
        QTest::addColumn<int>("length");
        QTest::addColumn<uint>("codePoint");
        // The reader takes one character from the front and does not look at what follows it, so
        // the bad byte after "a" does no harm.
        QTest::newRow("ascii, rest ignored") << QByteArray("a\xFF") << 2 << 1 << uint('a');
        QTest::newRow("yo, rest ignored") << QByteArray("ЁЖ") << 4 << 2 << 0x401u;
        // The second byte of "Ё" exists in the array but lies beyond the end passed in, so the
        // reader must refuse and not read it.
        QTest::newRow("cut short by end") << QByteArray("Ё") << 1 << 0 << 0u;
        QTest::newRow("4 bytes cut short by end") << QByteArray("\xF0\x9F\x98\x80") << 3 << 0 << 0u;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 2 << 0 << 0u;
        // E0 9F BF would be U+07FF, which fits in two bytes. The next row is the first value that
        // needs three, U+0800.
        QTest::newRow("overlong 3 byte") << QByteArray("\xE0\x9F\xBF") << 3 << 0 << 0u;
        QTest::newRow("lowest 3 byte") << QByteArray("\xE0\xA0\x80") << 3 << 3 << 0x800u;
        QTest::newRow("overlong 4 byte") << QByteArray("\xF0\x8F\xBF\xBF") << 4 << 0 << 0u;
        QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80") << 4 << 0 << 0u;
        QTest::newRow("lone continuation") << QByteArray("\x80") << 1 << 0 << 0u;
        QTest::newRow("bad last continuation") << QByteArray("\xF0\x9F\x98\x28") << 4 << 0 << 0u;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, available);
        QFETCH(int, length);
        QFETCH(uint, codePoint);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        char32_t got = 0xFFFFFFFF;
        QCOMPARE(int(DecodeUtf8(p, p + available, got)), length);
        // After a failed read the stored value is not checked, so the zeros in those rows only
        // fill the column.
        if (length > 0)
            QCOMPARE(uint(got), codePoint);
    }

    // The writer agrees with the reference encoding above on every code
    // point, surrogates written in their generalised three-byte form.
    void encodeEveryCodePoint()
    {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            // AppendUtf8 adds to the end of its string, so each code point needs a fresh one.
            std::string bytes;
            AppendUtf8(bytes, c);
            if (bytes != Utf8(c))
                QFAIL(qPrintable(QString::number(c, 16)));
        }
    }

    // With lone surrogates allowed (the WTF-8 of Windows names) a surrogate
    // reads as itself and everything else as in the strict reader.
    void decodeSurrogates_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("length");
        QTest::addColumn<uint>("codePoint");
        QTest::newRow("lone high") << QByteArray("\xED\xA0\x80") << 3 << 3 << 0xD800u;
        QTest::newRow("lone low") << QByteArray("\xED\xBF\xBF") << 3 << 3 << 0xDFFFu;
        // ED also leads ordinary characters up to U+D7FF. The second byte tells them apart: up to
        // 9F it is a character, from A0 on a surrogate.
        QTest::newRow("below the surrogates") << QByteArray("\xED\x9F\xBF") << 3 << 3 << 0xD7FFu;
        QTest::newRow("surrogate cut short by end") << QByteArray("\xED\xA0\x80") << 2 << 0 << 0u;
        QTest::newRow("surrogate, bad continuation") << QByteArray("\xED\xA0\x28") << 3 << 0 << 0u;
        // A character above U+FFFF comes as one four-byte sequence, not as two surrogates of three
        // bytes each.
        QTest::newRow("pair") << QByteArray("\xF0\x9F\x98\x80") << 4 << 4 << 0x1F600u;
        QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << 4 << 4 << 0x10FFFFu;
        QTest::newRow("overlong 3 byte") << QByteArray("\xE0\x9F\xBF") << 3 << 0 << 0u;
        QTest::newRow("overlong 4 byte") << QByteArray("\xF0\x8F\xBF\xBF") << 4 << 0 << 0u;
        QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80") << 4 << 0 << 0u;
        QTest::newRow("C0 lead") << QByteArray("\xC0\x80") << 2 << 0 << 0u;
    }
    void decodeSurrogates()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, available);
        QFETCH(int, length);
        QFETCH(uint, codePoint);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        char32_t got = 0xFFFFFFFF;
        // The last argument lets surrogates through. The calls that leave it out are strict and
        // refuse them.
        QCOMPARE(int(DecodeUtf8(p, p + available, got, true)), length);
        if (length == 0)
            return;
        QCOMPARE(uint(got), codePoint);
        // Writing the character back must give the very bytes that were read, so a Windows name
        // with a lone surrogate survives the round trip.
        std::string back;
        AppendUtf8(back, got);
        QCOMPARE(back, Bytes(bytes));
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        // The strict reader must fail on exactly the surrogates among the sequences that were
        // accepted above. The call may overwrite got, so it comes after the last use of that
        // value.
        QCOMPARE(DecodeUtf8(p, p + available, got) == 0, surrogate);
    }

    void display()
    {
        // Valid UTF-8 is shown as it stands. The next name is not valid, so its bytes are decoded
        // as Windows-1251.
        QCOMPARE(DisplayNameUtf8("Отчёт.txt"), std::string("Отчёт.txt"));
        QCOMPARE(DisplayNameUtf8("\xCF\xF0\xE8\xE2\xE5\xF2.TXT"), std::string("Привет.TXT"));
        for (int code = 0; code < 256; ++code) {
            const auto b = static_cast<unsigned char>(code);
            // Code 0 is covered too: the string is built with a count and a character, so it holds
            // one NUL byte and is not empty. Byte 0x98, which has no character, must give U+FFFD.
            QCOMPARE(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), Utf8(FromCp1251(b)));
        }
    }
};

QTEST_MAIN(tst_str)
#include "tst_str.moc"
