#include "command_line/ConsoleText.h"
#include "tests/support/Bytes.h"

#include <QtTest>

class tst_consoletext : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A name printed on one line of a terminal: decoded as the window shows
    // it, nothing in it breaking the line or driving the terminal, and the
    // escapes' backslash told apart from one of the name's own.
    void printableName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("printed");

        QTest::newRow("Latin") << QByteArray("Report 2024.txt") << QByteArray("Report 2024.txt");
        QTest::newRow("Russian, Ё, Ukrainian") << QByteArray("Ёлка Їжак ЎІЄ.txt") << QByteArray("Ёлка Їжак ЎІЄ.txt");
        QTest::newRow("newline") << QByteArray("a\nb.txt") << QByteArray("a\\nb.txt");
        QTest::newRow("carriage return, tab") << QByteArray("a\rb\tc") << QByteArray("a\\rb\\tc");
        QTest::newRow("escape") << QByteArray("\x1b[31mred") << QByteArray("\\x1b[31mred");
        QTest::newRow("other C0, DEL") << QByteArray("\x01\x1f\x7f") << QByteArray("\\x01\\x1f\\x7f");
        QTest::newRow("C1 in UTF-8") << QByteArray("a\xC2\x85"
                                                   "b\xC2\x9B")
                                     << QByteArray("a\\x85b\\x9b");
        QTest::newRow("backslash") << QByteArray("back\\slash") << QByteArray("back\\\\slash");
        QTest::newRow("backslash before n") << QByteArray("a\\nb") << QByteArray("a\\\\nb");
#ifndef _WIN32
        // Windows' names are always Unicode; Linux hands over a stick's old
        // bytes as they are, read as Windows-1251.
        QTest::newRow("Windows-1251") << QByteArray("\xCE\xF2\xF7\xB8\xF2.TXT") << QByteArray("Отчёт.TXT");
        QTest::newRow("Windows-1251, control") << QByteArray("\xCE\xF2\n\xF7\xB8\xF2") << QByteArray("От\\nчёт");
#endif
    }

    void printableName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, printed);
        QCOMPARE(QByteArray::fromStdString(PrintableName(Bytes(bytes))), printed);
    }

    void printablePath()
    {
#ifdef _WIN32
        QCOMPARE(QByteArray::fromStdString(PrintablePath("C:/d/a\nb.txt")), QByteArray("C:\\d\\a\\nb.txt"));
#else
        QCOMPARE(QByteArray::fromStdString(PrintablePath("/d/a\nb\\c.txt")), QByteArray("/d/a\\nb\\\\c.txt"));
#endif
    }

    // A message of the window's: its line breaks run on as spaces, control
    // characters are escaped, a backslash stays as written.
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("plain") << QStringLiteral("Файл с именем a.txt уже есть")
                               << QByteArray("Файл с именем a.txt уже есть");
        QTest::newRow("line breaks") << QStringLiteral("Папки:\n/a\r\n/b\n\n/c") << QByteArray("Папки: /a /b /c");
        QTest::newRow("break at the ends") << QStringLiteral("\nx\n") << QByteArray("x");
        QTest::newRow("tab, escape") << QStringLiteral("a\tb\x1b") << QByteArray("a\\tb\\x1b");
        QTest::newRow("C1") << QString(QChar(0x9B)) << QByteArray("\\x9b");
        QTest::newRow("backslash") << QStringLiteral("C:\\d\\a.txt") << QByteArray("C:\\d\\a.txt");
        QTest::newRow("grouped number") << (QStringLiteral("Переименовано 1") + QChar(0x202F) + QStringLiteral("204"))
                                        << QByteArray("Переименовано 1\u202F204");
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(OneLine(text)), line);
    }
};

QTEST_GUILESS_MAIN(tst_consoletext)
#include "tst_consoletext.moc"
