#include <QtTest>

#include "NameRules.h"

#include <string>

namespace {

std::string Bytes(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

} // namespace

class tst_namerules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applyNameCase_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("lower") << QByteArray("ОТЧЁТ За 2024.TXT") << int(ncLower) << QByteArray("отчёт за 2024.txt");
        QTest::newRow("upper") << QByteArray("отчёт за 2024.txt") << int(ncUpper) << QByteArray("ОТЧЁТ ЗА 2024.TXT");
        QTest::newRow("first capital") << QByteArray("ОТЧЁТ За 2024.TXT") << int(ncFirstCapital)
                                       << QByteArray("Отчёт за 2024.txt");
        QTest::newRow("first capital, underscore first") << QByteArray("_abc") << int(ncFirstCapital)
                                                         << QByteArray("_abc");
        QTest::newRow("first capital, yo first") << QByteArray("ёЛКА.Txt") << int(ncFirstCapital)
                                                 << QByteArray("Ёлка.txt");
        QTest::newRow("first capital, latin") << QByteArray("my FILE.Doc") << int(ncFirstCapital)
                                              << QByteArray("My file.doc");
        QTest::newRow("first capital, no raise after dot") << QByteArray(".PROFILE") << int(ncFirstCapital)
                                                           << QByteArray(".profile");
        QTest::newRow("first capital, digit first") << QByteArray("1ABC") << int(ncFirstCapital) << QByteArray("1abc");
        QTest::newRow("first capital, e acute first stays") << QByteArray("éCOLE") << int(ncFirstCapital)
                                                           << QByteArray("école");
        QTest::newRow("first capital, ukrainian first stays") << QByteArray("їЖАК") << int(ncFirstCapital)
                                                              << QByteArray("їжак");
        QTest::newRow("first capital, empty") << QByteArray("") << int(ncFirstCapital) << QByteArray("");
        // Windows-1251 bytes, not valid UTF-8: the Windows-1251 letter pairs change.
        QTest::newRow("first capital, cp1251 first byte") << QByteArray("\xE0\xC1" "C.TXT") << int(ncFirstCapital)
                                                          << QByteArray("\xC0\xE1" "c.txt");
        QTest::newRow("first capital, cp1251 yo first") << QByteArray("\xB8\xA8\xCA") << int(ncFirstCapital)
                                                        << QByteArray("\xA8\xB8\xEA");
        // Lowered, "БЂЂ" gives bytes that read as UTF-8; it is still raised as Windows-1251.
        QTest::newRow("first capital, cp1251 lowered into UTF-8") << QByteArray("\xC1\x80\x80") << int(ncFirstCapital)
                                                                  << QByteArray("\xC1\x80\x80");
        QTest::newRow("first capital, cp1251 later") << QByteArray("aB\xFF.TXT") << int(ncFirstCapital)
                                                     << QByteArray("Ab\xFF.txt");
        QTest::newRow("first capital, cp1251 D0 pair") << QByteArray("\xD1\x80\xFF") << int(ncFirstCapital)
                                                       << QByteArray("\xD1\x80\xFF");
        QTest::newRow("mode 3 unchanged") << QByteArray("MiXeD.Txt") << 3 << QByteArray("MiXeD.Txt");
        QTest::newRow("mode -1 unchanged") << QByteArray("MiXeD.Txt") << -1 << QByteArray("MiXeD.Txt");
    }
    void applyNameCase()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        QFETCH(QByteArray, expected);
        const std::string result = ApplyNameCase(Bytes(name), mode);
        QCOMPARE(result, Bytes(expected));
        QCOMPARE(result.size(), std::size_t(name.size()));
    }

    void caseChangeKeepsLetters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("utf-8") << QByteArray("отчёт.txt") << int(ncUpper) << true;
        QTest::newRow("cp1251 stays cp1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2.TXT") << int(ncLower) << true;
        // "с‘)" in Windows-1251, upper-cased: the bytes of "Ё)" in UTF-8.
        QTest::newRow("cp1251 upper into utf-8") << QByteArray("\xF1\x91)") << int(ncUpper) << false;
        QTest::newRow("cp1251 unchanged") << QByteArray("\xD1\x91)") << int(ncUpper) << true;
    }
    void caseChangeKeepsLetters()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        QFETCH(bool, keeps);
        QCOMPARE(CaseChangeKeepsLetters(Bytes(name), ApplyNameCase(Bytes(name), mode)), keeps);
    }

    void normalizeExt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("spaces around") << QByteArray("  htm ") << QByteArray(".htm");
        QTest::newRow("dotted") << QByteArray(".txt") << QByteArray(".txt");
        QTest::newRow("dots only") << QByteArray("...") << QByteArray("...");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("all spaces") << QByteArray("   ") << QByteArray("");
        QTest::newRow("double") << QByteArray("tar.gz") << QByteArray(".tar.gz");
        QTest::newRow("inner space kept") << QByteArray(". txt") << QByteArray(". txt");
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
        QTest::newRow("leading dot") << QByteArray(".profile") << QByteArray(".txt") << QByteArray(".txt");
        QTest::newRow("leading dot removed") << QByteArray(".profile") << QByteArray("") << QByteArray("");
        QTest::newRow("trailing dot") << QByteArray("name.") << QByteArray(".txt") << QByteArray("name.txt");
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

    void windowsFriendlyName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("friendly");
        QTest::newRow("plain") << QByteArray("report.txt") << true;
        QTest::newRow("Russian") << QByteArray("Отчёт.TXT") << true;
        QTest::newRow("no extension") << QByteArray("README") << true;
        QTest::newRow("trailing dot") << QByteArray("report.") << false;
        QTest::newRow("trailing space") << QByteArray("report.txt ") << false;
        QTest::newRow("colon") << QByteArray("a:b.txt") << false;
        QTest::newRow("device") << QByteArray("CON") << false;
        QTest::newRow("device, lower case, extension") << QByteArray("con.txt") << false;
        QTest::newRow("device, two extensions") << QByteArray("Nul.tar.gz") << false;
        QTest::newRow("device, spaces before the dot") << QByteArray("aux  .doc") << false;
        QTest::newRow("numbered device") << QByteArray("COM1.log") << false;
        QTest::newRow("numbered device, LPT9") << QByteArray("lpt9") << false;
        QTest::newRow("COM0 is no device") << QByteArray("COM0.txt") << true;
        QTest::newRow("COM10 is no device") << QByteArray("COM10.txt") << true;
        QTest::newRow("device name inside a longer one") << QByteArray("CONSOLE.txt") << true;
        QTest::newRow("device name as extension") << QByteArray("report.con") << true;
    }

    void windowsFriendlyName()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, friendly);
        QCOMPARE(IsWindowsFriendlyName(name.toStdString()), friendly);
    }

    void folderPrefix_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("folder") << QByteArray("/data") << QByteArray("/data/");
        QTest::newRow("already") << QByteArray("/data/") << QByteArray("/data/");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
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
