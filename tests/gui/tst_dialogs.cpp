/*
 * Drives the message dialogs through a real event loop and checks their buttons, keys, caption,
 * icon, size and place. A test that opens a blocking dialog first arms DialogAnswer::Next. The
 * lambda then runs inside the dialog's own loop, copies what it sees into the test's locals and
 * sends the key or close that ends the dialog. The checks on those locals come after the call has
 * returned. The caption width test differs: it builds a TMessageForm itself and shows it without
 * blocking, so it needs no answer.
 */
#include <QtTest>

#include <QScreen>
#include <QStyle>

#include "gui/Dialogs.h"
#include "gui/TMessageForm.h"
#include "platform/ProgramInfo.h"
#include "tests/gui/DialogAnswer.h"

using DialogAnswer::Seen;

// Lets a list of key combinations be a column in keys_data and be fetched under the same type in
// keys. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<QKeyCombination>)

namespace {

// Renders the current style's icon at the message box size, so that it can be compared pixel for
// pixel with the one the dialog showed. Another size would make the images unequal even for the
// same icon.
QImage StandardIcon(QStyle::StandardPixmap pixmap)
{
    QStyle* style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(pixmap).pixmap(size, size).toImage();
}

} // namespace

// Qt Test pairs a test with its rows by name alone: keys_data fills the table, then keys runs once
// per row. Rename the two together, or the test loses its rows and QFETCH finds no data.
class tst_dialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsInFixedOrder_data();
    void buttonsInFixedOrder();
    void keys_data();
    void keys();
    void closeBoxGivesCancel_data();
    void closeBoxGivesCancel();
    void captionAndIcon_data();
    void captionAndIcon();
    void textWrapsAtHalfTheScreen_data();
    void textWrapsAtHalfTheScreen();
    void centredOnScreenAboveActiveWindow();
    void captionNeverCut_data();
    void captionNeverCut();
    void platformDialogsForward();
};

void tst_dialogs::buttonsInFixedOrder_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<QStringList>("captions");
    // Object name of the button that has the focus at the start. It has no access key mark: the
    // caption is "&Yes", the name "Yes".
    QTest::addColumn<QString>("focused");

    // An or'ed mask carries no order, so the order seen can come only from the dialog. The smaller
    // sets keep the order of the row with five.
    QTest::newRow("OK Cancel") << unsigned(mbCancel | mbOK) << QStringList { "OK", "Cancel" }
                               << "OK";
    QTest::newRow("Yes Abort") << unsigned(mbAbort | mbYes) << QStringList { "&Yes", "&Abort" }
                               << "Yes";
    QTest::newRow("OK") << unsigned(mbOK) << QStringList { "OK" } << "OK";
    QTest::newRow("all five") << unsigned(mbAbort | mbCancel | mbOK | mbNo | mbYes)
                              << QStringList { "&Yes", "&No", "OK", "Cancel", "&Abort" } << "Yes";
}

void tst_dialogs::buttonsInFixedOrder()
{
    QFETCH(unsigned, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QString, focused);

    Seen seen;
    // Look has to come before the close, while the controls are still up. The close box also ends
    // a dialog such as Yes Abort, where Escape does nothing.
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::CloseBox(dialog);
    });
    MessageDlg(QStringLiteral("Вопрос"), mtConfirmation, buttons);

    // Stays false if the answer never ran; the checks below would then compare empty values.
    QVERIFY(seen.Shown);
    QVERIFY(seen.Modal);
    QCOMPARE(seen.Buttons, captions);
    QCOMPARE(seen.Focused, focused);
}

void tst_dialogs::keys_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("result");

    const unsigned okCancel = mbOK | mbCancel;
    const unsigned yesAbort = mbYes | mbAbort;
    const Qt::Key enter = Qt::Key_Enter, ret = Qt::Key_Return, tab = Qt::Key_Tab,
                  esc = Qt::Key_Escape, space = Qt::Key_Space;
    using K = QKeyCombination;
    using L = QList<QKeyCombination>;

    // Enter presses the focused button, the leftmost at first.
    QTest::newRow("OK Cancel: Enter") << okCancel << L { K(enter) } << int(mrOk);
    QTest::newRow("OK Cancel: Return") << okCancel << L { K(ret) } << int(mrOk);
    QTest::newRow("OK Cancel: Tab, Enter") << okCancel << L { K(tab), K(enter) } << int(mrCancel);
    // With two buttons the second Tab comes round to OK again, so Return gives mrOk.
    QTest::newRow("OK Cancel: Tab, Tab, Return") << okCancel << L { K(tab), K(tab), K(ret) }
                                                 << int(mrOk);
    QTest::newRow("OK Cancel: Space") << okCancel << L { K(space) } << int(mrOk);
    QTest::newRow("Yes Abort: Enter") << yesAbort << L { K(enter) } << int(mrYes);
    QTest::newRow("Yes Abort: Tab, Return") << yesAbort << L { K(tab), K(ret) } << int(mrAbort);
    QTest::newRow("OK: Enter") << unsigned(mbOK) << L { K(enter) } << int(mrOk);

    // Escape: Cancel, else No, else OK, else nothing (then Enter still answers Yes).
    QTest::newRow("OK Cancel: Escape") << okCancel << L { K(esc) } << int(mrCancel);
    QTest::newRow("Yes No Cancel: Escape") << unsigned(mbYes | mbNo | mbCancel) << L { K(esc) }
                                           << int(mrCancel);
    QTest::newRow("Yes No: Escape") << unsigned(mbYes | mbNo) << L { K(esc) } << int(mrNo);
    QTest::newRow("OK: Escape") << unsigned(mbOK) << L { K(esc) } << int(mrOk);
    // The Enter after Escape proves that the dialog is still open: had Escape closed it, the
    // result would not be mrYes.
    QTest::newRow("Yes Abort: Escape does nothing") << yesAbort << L { K(esc), K(enter) }
                                                    << int(mrYes);
    // Escape must not move the focus either: Tab put it on Abort, and the last Enter still presses
    // Abort.
    QTest::newRow("Yes Abort: Tab, Escape does nothing") << yesAbort << L { K(tab), K(esc), K(enter) }
                                                         << int(mrAbort);

    // Access keys, with Alt and bare, wherever the focus is.
    QTest::newRow("Yes Abort: Alt+A") << yesAbort << L { K(Qt::AltModifier, Qt::Key_A) }
                                      << int(mrAbort);
    QTest::newRow("Yes Abort: A") << yesAbort << L { K(Qt::Key_A) } << int(mrAbort);
    QTest::newRow("Yes Abort: Tab, Alt+Y") << yesAbort << L { K(tab), K(Qt::AltModifier, Qt::Key_Y) }
                                           << int(mrYes);
    QTest::newRow("Yes Abort: Tab, Y") << yesAbort << L { K(tab), K(Qt::Key_Y) } << int(mrYes);
    QTest::newRow("Yes No: N") << unsigned(mbYes | mbNo) << L { K(Qt::Key_N) } << int(mrNo);
    // There is no No button here for N to press, and Ctrl is not the access key modifier. The
    // final Enter gives mrYes only if neither key closed the dialog or moved the focus to Abort.
    QTest::newRow("Yes Abort: N and Ctrl+A are no access keys")
        << yesAbort << L { K(Qt::Key_N), K(Qt::ControlModifier, Qt::Key_A), K(enter) } << int(mrYes);
}

void tst_dialogs::keys()
{
    QFETCH(unsigned, buttons);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, result);

    DialogAnswer::Next([keys](QDialog* dialog) {
        QPointer<QDialog> guard(dialog);
        for (const QKeyCombination key : keys) {
            // An earlier key may have ended the dialog, which can then be hidden or already
            // deleted; the guard turns null in the second case. Sending the remaining keys would
            // use a window that is gone.
            if (!guard || !guard->isVisible())
                break;
            DialogAnswer::Key(dialog, key.key(), key.keyboardModifiers());
        }
    });
    QCOMPARE(MessageDlg(QStringLiteral("Файл с именем a.txt уже есть"), mtError, buttons), result);
}

void tst_dialogs::closeBoxGivesCancel_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::newRow("OK Cancel") << unsigned(mbOK | mbCancel);
    QTest::newRow("Yes Abort") << unsigned(mbYes | mbAbort);
    QTest::newRow("OK") << unsigned(mbOK);
}

// The result is mrCancel even where no Cancel button exists. This differs from Escape, which gives
// mrOk for a lone OK and does nothing for Yes Abort.
void tst_dialogs::closeBoxGivesCancel()
{
    QFETCH(unsigned, buttons);
    DialogAnswer::Next([](QDialog* dialog) { DialogAnswer::CloseBox(dialog); });
    QCOMPARE(MessageDlg(QStringLiteral("?"), mtConfirmation, buttons), int(mrCancel));
}

void tst_dialogs::captionAndIcon_data()
{
    // Picks the function under test in the switch of captionAndIcon: 0 and 1 are MessageDlg, 2 is
    // ShowMessage, 3 is ShowErrorReport.
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");   // a QStyle::StandardPixmap, -1 for none

    const QString title = QString::fromStdString(ApplicationTitle());
    QTest::newRow("confirmation") << 0 << "Confirm" << int(QStyle::SP_MessageBoxQuestion);
    QTest::newRow("error") << 1 << "Error" << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("plain message") << 2 << title << -1;
    QTest::newRow("error report") << 3 << title << int(QStyle::SP_MessageBoxCritical);
}

void tst_dialogs::captionAndIcon()
{
    QFETCH(int, call);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    // The rows take their expected title from this same function, so its value is pinned here;
    // otherwise a wrong title would match itself.
    QCOMPARE(QString::fromStdString(ApplicationTitle()), QStringLiteral("tst_dialogs"));

    // Quotes, tags and an ampersand must reach the label unchanged, neither escaped nor stripped.
    const QString text = QStringLiteral("Проблема с файлом : \"/tmp/<b>a&b</b>\"");
    Seen seen;
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Enter);
    });
    switch (call) {
    case 0: QCOMPARE(MessageDlg(text, mtConfirmation, mbOK | mbCancel), int(mrOk)); break;
    case 1: QCOMPARE(MessageDlg(text, mtError, mbOK), int(mrOk)); break;
    case 2: ShowMessage(text); break;
    case 3: ShowErrorReport(text); break;
    }

    QVERIFY(seen.Shown);
    QCOMPARE(seen.Caption, caption);
    QCOMPARE(seen.Text, text);
    if (call >= 2)
        QCOMPARE(seen.Buttons, QStringList { "OK" });
    // Without an "Image" label Look leaves the icon null, which is what -1 asks for.
    if (icon < 0) {
        QVERIFY(seen.Icon.isNull());
    } else {
        QVERIFY(!seen.Icon.isNull());
        QCOMPARE(seen.Icon, StandardIcon(QStyle::StandardPixmap(icon)));
    }
}

void tst_dialogs::textWrapsAtHalfTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("short") << QStringLiteral("Вы желаете удалить РАСШИРЕНИЯ у файлов ?") << false;
    QTest::newRow("long") << QStringLiteral("Файл с именем очень длинное имя уже есть. ").repeated(20)
                          << true;
    // The path runs to over 360 characters without a space, so it can wrap only at break points
    // put into it. The next row has no slashes in its long name either.
    QTest::newRow("path without spaces") << "Проблема с файлом : \"/" + QStringLiteral("папка/").repeated(60)
                                                + "файл.txt\""
                                         << true;
    QTest::newRow("name without break") << "Файл с именем "
                                                + QStringLiteral("очень_длинное_имя_").repeated(12)
                                                + ".htm уже есть. Yes-продолжить, Abort-прервать"
                                         << true;
}

void tst_dialogs::textWrapsAtHalfTheScreen()
{
    QFETCH(QString, text);
    QFETCH(bool, wraps);

    // The zeros remain if the label is not found, and the lineHeight check then fails first.
    int width = 0, height = 0, lineHeight = 0, naturalWidth = 0;
    QRect contents, painted;
    DialogAnswer::Next([&](QDialog* dialog) {
        const auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message"));
        if (message != nullptr) {
            width = message->width();
            height = message->height();
            lineHeight = message->fontMetrics().height();
            naturalWidth = message->fontMetrics().horizontalAdvance(text);
            // The label draws with its own font, wrapped in its contents rectangle.
            contents = message->contentsRect();
            // Measures the label's own text, with any break points in it, while naturalWidth above
            // uses the original text on one line.
            painted = message->fontMetrics().boundingRect(
                contents, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message->text());
        }
        DialogAnswer::Key(dialog, Qt::Key_Escape);
    });
    ShowMessage(text);

    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    QVERIFY(lineHeight > 0);
    QVERIFY2(contents.contains(painted),
             qPrintable(QStringLiteral("text %1x%2 in %3x%4")
                            .arg(painted.width()).arg(painted.height())
                            .arg(contents.width()).arg(contents.height())));
    QVERIFY2(width <= half, qPrintable(QString::number(width)));
    if (wraps) {
        // Wrapped text has to use most of the width allowed: on a screen 800 wide, half is 400 and
        // the label must be wider than 300.
        QVERIFY(width > half * 3 / 4);
        QVERIFY(height >= 3 * lineHeight);
    } else {
        // Not stretched: one line just as wide as the text.
        QVERIFY(height < 2 * lineHeight);
        QVERIFY(width >= naturalWidth);
        QVERIFY(width <= naturalWidth + 8);
    }
}

// A short text and one button: the window is still wide enough for its
// caption in a title bar, with the icon and the close box beside it.
void tst_dialogs::captionNeverCut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("the program's title, a short report") << "Korvalo" << "File not found.";
    QTest::newRow("a long caption, one letter") << "Манипуляция с именами файлов" << "!";
}

void tst_dialogs::captionNeverCut()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    TMessageForm form(caption, text, mtError, mbOK);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The taller of the style's title bar and the text line plus 8. With 24 and 18 + 8 = 26 it is
    // 26, so 4 × 26 = 104 pixels are wanted beside the caption.
    const int titleBar = std::max(form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form),
                                  metrics.height() + 8);
    QVERIFY2(form.width() >= metrics.horizontalAdvance(caption) + 4 * titleBar,
             qPrintable(QStringLiteral("%1 < %2 + 4 × %3").arg(form.width()).arg(metrics.horizontalAdvance(caption)).arg(titleBar)));
    // The form may be wider than needed, but CaptionWidth must give exactly this sum, so a change
    // to its font or margin has to be made here too.
    QCOMPARE(TMessageForm::CaptionWidth(caption, &form), metrics.horizontalAdvance(caption) + 4 * titleBar);
}

void tst_dialogs::centredOnScreenAboveActiveWindow()
{
    QWidget main;
    main.setObjectName(QStringLiteral("Form1"));
    // Small and in the corner, with its centre near (109, 84), so a dialog centred on its parent
    // would not pass for one centred on the screen.
    main.setGeometry(10, 10, 200, 150);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    Seen seen;
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Enter);
    });
    QCOMPARE(MessageDlg(QStringLiteral("Вопрос"), mtConfirmation, mbOK | mbCancel), int(mrOk));

    QCOMPARE(seen.Parent, &main);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Allows two pixels in all, across and down together, for the rounding of odd and even sizes.
    QVERIFY2((seen.Frame.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(seen.Frame.center().x()).arg(seen.Frame.center().y())));
}

void tst_dialogs::platformDialogsForward()
{
    PlatformDialogs dialogs;
    IDialogs& port = dialogs;
    Seen seen;
    // Tab moves from Yes to Abort, so the result shows that the keys' choice came back through the
    // interface and not just the first button's answer.
    DialogAnswer::Next([&](QDialog* dialog) { DialogAnswer::Key(dialog, Qt::Key_Tab);
                                              DialogAnswer::Key(dialog, Qt::Key_Enter); });
    QCOMPARE(port.MessageDlg(QStringLiteral("?"), mtError, mbYes | mbAbort), int(mrAbort));
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Enter);
    });
    port.ShowMessage(QStringLiteral("Проблема"));
    QCOMPARE(seen.Text, QStringLiteral("Проблема"));
    QCOMPARE(seen.Caption, QStringLiteral("tst_dialogs"));
}

// Creates the QApplication that widgets and DialogAnswer's timers need; the guiless main would not
// do here.
QTEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
