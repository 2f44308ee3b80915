/*
 * Checks the conversion of names between UTF-16 and WTF-8 in both directions, and the building of
 * Windows paths from the program's own. NarrowName returns its result, while WideName and WidePath
 * return whether they succeeded and hand the result over in their last argument. Absolute paths
 * come out folded and with the long-path prefix, relative ones only with their slashes turned.
 */
#include <QtTest>

#include "platform/win32/WideNames.h"

#include <cerrno>
#include <string>

// The boundary between Windows' UTF-16 names and the program's bytes.
class tst_widenames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every UTF-16 name round-trips, unpaired surrogates included.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("wide");
        QTest::addColumn<QByteArray>("narrow");
        QTest::newRow("ascii") << QStringLiteral("a.txt") << QByteArray("a.txt");
        QTest::newRow("cyrillic") << QStringLiteral("Отчёт") << QByteArray("Отчёт");
        // The two surrogates D83D and DE00 join into one code point and so take four bytes, not
        // twice three.
        QTest::newRow("pair") << QString::fromUtf16(u"\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
        // A lone surrogate takes the plain three-byte form, which strict UTF-8 forbids. The
        // literals are split before "b" because it is a hex digit and would join the escape.
        QTest::newRow("lone high") << QString::fromUtf16(u"a\xD800" "b") << QByteArray("a\xED\xA0\x80" "b");
        QTest::newRow("lone low") << QString::fromUtf16(u"\xDC00") << QByteArray("\xED\xB0\x80");
        // In this order the surrogates form no pair, so each keeps its own three bytes.
        QTest::newRow("low then high") << QString::fromUtf16(u"\xDC00\xD800")
                                       << QByteArray("\xED\xB0\x80\xED\xA0\x80");
        QTest::newRow("high at the end") << QString::fromUtf16(u"x\xDBFF") << QByteArray("x\xED\xAF\xBF");
    }
    void roundTrip()
    {
        QFETCH(QString, wide);
        QFETCH(QByteArray, narrow);
        // The cast relies on wchar_t having 16 bits, as it does on Windows.
        const std::wstring w(reinterpret_cast<const wchar_t*>(wide.utf16()), static_cast<std::size_t>(wide.size()));
        QCOMPARE(QByteArray::fromStdString(NarrowName(w)), narrow);
        std::wstring back;
        QVERIFY(WideName(narrow.toStdString(), back));
        QVERIFY(back == w);
    }

    // Bytes that are no WTF-8 name nothing on Windows.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("narrow");
        // CF opens a two-byte sequence, but F0 cannot continue one.
        QTest::newRow("windows-1251") << QByteArray("\xCF\xF0.txt");
        QTest::newRow("cut sequence") << QByteArray("a\xD0");
        // These two bytes would decode to "/", which has a one-byte form.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF");
        // A pair spelt as two surrogates has a four-byte form; one spelling per name.
        QTest::newRow("surrogate pair as two") << QByteArray("\xED\xA0\xBD\xED\xB8\x80");
        // Windows would take the backslash as a separator, not as part of a name.
        QTest::newRow("backslash") << QByteArray("a\\b");
    }
    void refused()
    {
        QFETCH(QByteArray, narrow);
        std::wstring wide;
        QVERIFY(!WideName(narrow.toStdString(), wide));
        // Cleared so that EINVAL can only come from the call below.
        errno = 0;
        QVERIFY(!WidePath(narrow.toStdString(), wide));
        QCOMPARE(errno, EINVAL);
    }

    void path_data()
    {
        QTest::addColumn<QByteArray>("narrow");
        QTest::addColumn<QString>("wide");
        // The root keeps its closing backslash; the folder in the next row loses it.
        QTest::newRow("drive root") << QByteArray("C:/") << QStringLiteral("\\\\?\\C:\\");
        QTest::newRow("folder") << QByteArray("c:/Tools/") << QStringLiteral("\\\\?\\c:\\Tools");
        // "." is dropped, "b/.." cancels out and "//" counts as one slash. This has to happen
        // beforehand, as Windows does not fold paths that carry the prefix.
        QTest::newRow("dots folded") << QByteArray("C:/a/./b/../c//d.txt") << QStringLiteral("\\\\?\\C:\\a\\c\\d.txt");
        QTest::newRow("dots stop at the root") << QByteArray("C:/../a") << QStringLiteral("\\\\?\\C:\\a");
        QTest::newRow("share") << QByteArray("//server/share/dir/f") << QStringLiteral("\\\\?\\UNC\\server\\share\\dir\\f");
        QTest::newRow("relative stays") << QByteArray("dir/f.txt") << QStringLiteral("dir\\f.txt");
    }
    void path()
    {
        QFETCH(QByteArray, narrow);
        QFETCH(QString, wide);
        std::wstring out;
        QVERIFY(WidePath(narrow.toStdString(), out));
        QCOMPARE(QString::fromStdWString(out), wide);
    }
};

QTEST_GUILESS_MAIN(tst_widenames)
#include "tst_widenames.moc"
