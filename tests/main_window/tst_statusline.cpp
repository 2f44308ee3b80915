// The status line says what it has to say on its one line, never cut off at
// the edge: what does not fit is said shorter, and the tooltip holds it all.
// Each width is measured from the line's own font, so the cases hold for any
// font a system draws in.
#include "main_window/FilePanel.h"
#include "main_window/StatusLine.h"
#include "renaming/RenameTexts.h"

#include <QFontMetrics>
#include <QtTest>

namespace {

// The preview on "Расширения" of the sample folder under wine, a name of which
// came with letters lost.
const QString Busy = QStringLiteral(
    "Изменятся 32 имени из 36 · 3 пропустятся: такие имена уже есть · 1 не переименуется: буквы имени потеряны системой");

// The width at which text just fits on line.
int WidthFor(const StatusLine& line, const QString& text)
{
    const QMargins frame = line.contentsMargins();
    return QFontMetrics(line.font()).horizontalAdvance(text) + 2 * line.indent() + frame.left() + frame.right();
}

bool Fits(const StatusLine& line)
{
    return QFontMetrics(line.font()).horizontalAdvance(line.text())
        <= line.contentsRect().width() - 2 * line.indent();
}

} // namespace

class tst_statusline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitted_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("hints");
        QTest::addColumn<QString>("room");    // the line is just wide enough for this
        QTest::addColumn<QString>("shown");

        const QStringList undo{UndoHintText()};
        const QString two = QStringLiteral("Изменятся 2 имени из 3 · 1 уже так");
        QTest::newRow("fits") << two << undo << two + QStringLiteral(" · ") + UndoHintText()
                              << two + QStringLiteral(" · ") + UndoHintText();
        QTest::newRow("hints give way first") << two << undo << two << two;
        QTest::newRow("then the last part's reason")
            << Busy << undo << QStringLiteral("Изменятся 32 имени из 36 · 3 пропустятся: такие имена уже есть · 1 не переименуется")
            << QStringLiteral("Изменятся 32 имени из 36 · 3 пропустятся: такие имена уже есть · 1 не переименуется");
        QTest::newRow("then the reasons before it")
            << Busy << undo << QStringLiteral("Изменятся 32 имени из 36 · 3 пропустятся · 1 не переименуется")
            << QStringLiteral("Изменятся 32 имени из 36 · 3 пропустятся · 1 не переименуется");
        // A walk's outcome has no reasons to leave out; "Прервано:" stays.
        const QString stopped = QStringLiteral("Прервано: переименовано 2 из 5 · 1 уже так");
        QTest::newRow("a stopped walk keeps its words") << stopped << QStringList{RedoHintText(), UndoHintText()}
                                                        << stopped << stopped;
    }

    void fitted()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, hints);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        StatusLine line;
        SetPanelBevel(&line);
        line.resize(WidthFor(line, room), 20);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        line.ShowPreview(state);
        line.SetHints(hints);

        const QString full = state.isEmpty() ? hints.join(QStringLiteral(" · ")) : StatusLineText(state, hints);
        QCOMPARE(line.FullText(), full);
        QCOMPARE(line.text(), shown);
        QVERIFY(Fits(line));
        QCOMPARE(line.toolTip(), shown == full ? QString() : full);

        // Given the room, the whole line is back, without the tooltip.
        line.resize(WidthFor(line, full), 20);
        QCOMPARE(line.text(), full);
        QCOMPARE(line.toolTip(), QString());
    }

    // A note on a long name keeps its start and its end; the name loses its middle.
    void longNote()
    {
        const QString note = QStringLiteral("Файл «") + QString(200, QChar(0x0430))
            + QStringLiteral(".txt» не показан: его скрывает маска «*.doc»");
        StatusLine line;
        SetPanelBevel(&line);
        line.resize(644, 20);
        line.ShowState(note);
        QVERIFY(Fits(line));
        QVERIFY2(line.text().startsWith(QStringLiteral("Файл «аааа")), qPrintable(line.text()));
        QVERIFY2(line.text().endsWith(QStringLiteral("скрывает маска «*.doc»")), qPrintable(line.text()));
        QVERIFY(line.text().contains(QChar(0x2026)));
        QCOMPARE(line.toolTip(), note);
    }
};

QTEST_MAIN(tst_statusline)
#include "tst_statusline.moc"
