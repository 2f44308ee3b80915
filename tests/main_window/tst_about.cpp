/*
 * Builds the main form and the About box afresh for each test and opens the box by clicking a
 * button on the form. That click blocks until the box closes, so what a test does to the open box
 * goes in a callback that ShowVia() runs from a timer inside the box's own event loop. A callback
 * has to close the box, or the click does not return; results are kept in locals and checked
 * afterwards. The box announces itself in the global AboutBox, which init() and cleanup() check at
 * both ends of its life.
 */
#include "main_window/About.h"
#include "main_window/TForm1.h"
#include "gui/TApplication.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The About box as the question-mark buttons of the real window show it.
class tst_about : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void layout();
    void shownModallyAndHidden_data();
    void shownModallyAndHidden();
    void escapeDoesNothing();
    void reopensWhereItWasClosed();

private:
    // Presses the button; `answer` runs once the box is the modal window and must close it.
    bool ShowVia(QToolButton* button, const std::function<void(QWidget*)>& answer);

    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TAboutBox> m_about;
};

// Making the box has to set the global AboutBox without showing it; opening is left to the form's
// buttons.
void tst_about::init()
{
    m_form = std::make_unique<TForm1>();
    m_about = std::make_unique<TAboutBox>();
    QCOMPARE(AboutBox, m_about.get());
    QVERIFY(!m_about->isVisible());
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// The box goes before the form, the reverse of init(), and has to clear the global pointer as it
// goes, so that nothing is left pointing at a freed box.
void tst_about::cleanup()
{
    m_about.reset();
    QCOMPARE(AboutBox, nullptr);
    m_form.reset();
}

bool tst_about::ShowVia(QToolButton* button, const std::function<void(QWidget*)>& answer)
{
    bool answered = false;
    // The timer is set before the click because click() stays inside the box's event loop, which
    // is where the timer fires. It polls for up to five seconds until the box is the active modal
    // window; if that does not happen, answer is not called and answered stays false.
    QTimer::singleShot(0, this, [&] {
        QDeadlineTimer deadline(5000);
        while (QApplication::activeModalWidget() != m_about.get() && !deadline.hasExpired())
            QTest::qWait(10);
        if (QApplication::activeModalWidget() != m_about.get())
            return;
        answered = true;
        answer(m_about.get());
    });
    button->click();   // returns when the box closes
    return answered;
}

void tst_about::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("ProductName") << "ProductName" << "Korvalo";
    QTest::newRow("Version") << "Version" << "Версия  1.02  от  14.12.1999";
    QTest::newRow("Comments") << "Comments"
        << "Программа преобразовывает имена файлов заданного каталога согласно выбранному "
           "Пользователем условию.";
    QTest::newRow("OKButton") << "OKButton" << "OK";
}

void tst_about::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(m_about->windowTitle(), QStringLiteral("About"));
    QObject* o = m_about->findChild<QObject*>(name);
    QVERIFY2(o, qPrintable(name));
    // The rows name labels and one push button; a row for another kind of control needs a branch
    // of its own.
    if (auto* label = qobject_cast<QLabel*>(o))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton*>(o)->text(), text);
}

void tst_about::layout()
{
    QCOMPARE(m_about->size(), QSize(298, 213));
    // Equal minimum and maximum sizes are what keeps the user from resizing the box.
    QCOMPARE(m_about->minimumSize(), m_about->maximumSize());
    QVERIFY(!(m_about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(m_about->OKButton->geometry(), QRect(111, 180, 75, 25));
    QVERIFY(m_about->OKButton->isDefault());
    QCOMPARE(m_about->ProgramIcon->geometry(), QRect(8, 8, 65, 57));
    QVERIFY(!m_about->ProgramIcon->pixmap().isNull());
    QCOMPARE(m_about->Copyright->pos(), QPoint(8, 72));
    QCOMPARE(m_about->Contact->pos(), QPoint(8, 88));
    QVERIFY(m_about->Copyright->text().contains(QStringLiteral("Korvalo")));
    QVERIFY(!m_about->Contact->text().isEmpty());
    QCOMPARE(m_about->Licences->pos(), QPoint(8, 104));
    QVERIFY(m_about->Licences->text().contains(QStringLiteral("Лиценз")));
    // Every text fits its frame.
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    // Measures the text wrapped to the label's own width, then asks two things: that the text fits
    // the label and that the label lies inside the panel. The icon is skipped, as it holds a
    // picture and no text.
    for (QLabel* label : m_about->findChildren<QLabel*>()) {
        if (label == m_about->ProgramIcon)
            continue;
        const QRect needed = label->fontMetrics().boundingRect(label->rect(), label->alignment() | Qt::TextWordWrap,
                                                                label->text());
        QVERIFY2(label->rect().contains(needed), qPrintable(label->objectName()));
        QVERIFY2(m_about->Panel1->contentsRect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    // No text covers another.
    const QList<QLabel*> labels = m_about->Panel1->findChildren<QLabel*>();
    for (QLabel* a : labels) {
        for (QLabel* b : labels) {
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + " " + b->objectName()));
        }
    }
    m_about->hide();
}

void tst_about::shownModallyAndHidden_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("how");
    // Two pages by three ways of closing give six rows, such as "page 0, OK".
    for (int page : {0, 1}) {
        for (const char* how : {"OK", "Enter", "close box"})
            QTest::addRow("page %d, %s", page, how) << page << QString::fromLatin1(how);
    }
}

void tst_about::shownModallyAndHidden()
{
    QFETCH(int, page);
    QFETCH(QString, how);
    TN1(*m_form)->setCurrentIndex(page);
    QToolButton* button = page == 0 ? SpeedButton1(*m_form) : SpeedButton2(*m_form);

    bool wasModal = false;
    const bool answered = ShowVia(button, [&](QWidget* box) {
        wasModal = box->isVisible() && box->isModal();
        if (how == QLatin1String("OK"))
            QTest::mouseClick(m_about->OKButton, Qt::LeftButton);
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->close();
    });
    QVERIFY(answered);
    QVERIFY(wasModal);
    QVERIFY(!m_about->isVisible());
    QCOMPARE(AboutBox, m_about.get());   // hidden, not destroyed
}

// Escape is what usually closes a dialog, so stayed is read after pending events have run. Enter
// then closes the box, which ShowVia() needs in order to return.
void tst_about::escapeDoesNothing()
{
    bool stayed = false;
    const bool answered = ShowVia(SpeedButton1(*m_form), [&](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stayed = box->isVisible() && QApplication::activeModalWidget() == box;
        QTest::keyClick(box, Qt::Key_Enter);
    });
    QVERIFY(answered);
    QVERIFY(stayed);
    QVERIFY(!m_about->isVisible());
}

void tst_about::reopensWhereItWasClosed()
{
    const QPoint screenCentre = m_about->screen()->availableGeometry().center();
    // Far enough from the centre that a box centred again on the second opening cannot pass for
    // one that kept its place.
    const QPoint movedTo = screenCentre - QPoint(200, 150);
    QPoint firstCentre;
    QVERIFY(ShowVia(SpeedButton1(*m_form), [&](QWidget* box) {
        firstCentre = box->geometry().center();
        box->move(movedTo);
        QTest::keyClick(box, Qt::Key_Return);
    }));
    // Within the window frame, which the window system adds around the box.
    QVERIFY((firstCentre - screenCentre).manhattanLength() <= 8);

    QPoint secondPos;
    QVERIFY(ShowVia(SpeedButton2(*m_form), [&](QWidget* box) {
        secondPos = box->pos();
        QTest::keyClick(box, Qt::Key_Return);
    }));
    // pos() and move() both count from the window frame's corner, so this comparison can be exact.
    QCOMPARE(secondPos, movedTo);
}

int main(int argc, char** argv)
{
    InitProgramDir();
    TApplication app(argc, argv);
    tst_about test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about.moc"
