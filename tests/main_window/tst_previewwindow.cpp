// What the window tells before and after a command: the status line follows
// the shown page's choices and folder, its counts agree with what undo asks
// about, and the preview window (F3) lists every name old and new.
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "platform/ProgramInfo.h"
#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"
#include "tests/main_window/FormControls.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/renaming/TestFolder.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Null as long as the form has no such window; only direct children are searched.
QWidget* PreviewWindowOf(const QWidget& form)
{
    return form.findChild<QWidget*>(QStringLiteral("PreviewWindow"), Qt::FindDirectChildrenOnly);
}

// The preview window's rows: "old > new: what becomes of it".
QStringList PreviewRows(const QWidget& window)
{
    const auto* view = window.findChild<QTreeView*>(QStringLiteral("PreviewRows"));
    QStringList rows;
    // A marker row, so that a missing view is not mistaken for an empty list.
    if (!view)
        return {QStringLiteral("(no rows)")};
    const QAbstractItemModel* model = view->model();
    // Column 0 holds the old name, column 1 the new one and column 2 the outcome.
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data().toString() + QStringLiteral(" > ") + model->index(i, 1).data().toString()
                + QStringLiteral(": ") + model->index(i, 2).data().toString();
    return rows;
}

} // namespace

class tst_previewwindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_folder;
    std::unique_ptr<TForm1> m_form;
    // The form gets a pointer to this object, so it has to outlive the form; init() therefore
    // resets it in place, and cleanup() destroys the form while it still exists.
    ScriptedDialogs m_dialogs;

    // Turns to the page and points its lists at the test folder. Call it after making the files:
    // the final Reread() picks up what is on disk at that moment.
    void Open(int page)
    {
        TN1(*m_form)->setCurrentIndex(page);
        (page == 0 ? DirectoryListBox1(*m_form) : DirectoryListBox2(*m_form))->SetFolder(m_folder);
        (page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form))->Reread();
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitProgramDir();
        // Every test closes its window, and the last one closed would otherwise ask the
        // application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // The files get a subfolder of their own, so the state directory set below lies beside
        // them and never shows up in the lists or counts.
        m_folder = m_tmp->path().toStdString() + "/files";
        MakeFolder(m_tmp->path().toStdString(), "files");
        // Set before the form is created, so state kept under this variable starts empty for each
        // test and stays out of the user's own directory.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_tmp->path() + "/state"));
        m_dialogs = ScriptedDialogs();
        m_form = std::make_unique<TForm1>();
        // From here on questions are answered by the script in m_dialogs.answers instead of
        // opening a window that nobody would close.
        m_form->SetRenameDialogs(&m_dialogs);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        // The form goes before the folder is emptied, so it is no longer showing files that
        // disappear.
        m_form.reset();
        EmptyFolder(m_tmp->path().toStdString());
    }

    // The line follows the mode, and after the walk counts what undo will ask about.
    void caseLineFollowsTheMode()
    {
        MakeFiles(m_folder, {"Korvalo", "readme.txt", "Отчёт.TXT"});
        RadioGroup1(*m_form)->SetItemIndex(0);
        Open(0);
        // In the first mode Korvalo and Отчёт.TXT go to small letters and readme.txt is already
        // so: 2 of 3, with 1 unchanged. The second mode would change all three.
        QCOMPARE(StatusText(*m_form), QStringLiteral("Изменятся 2 имени из 3 · 1 уже так"));
        RadioGroup1(*m_form)->SetItemIndex(1);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Изменятся 3 имени из 3"));
        RadioGroup1(*m_form)->SetItemIndex(0);

        BitBtn1(*m_form)->click();
        QCOMPARE(FileNames(m_folder), (Names{"korvalo", "readme.txt", "отчёт.txt"}));
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 2 из 3 · 1 уже так · Ctrl+Z — отменить"));
        // The answer has to be queued before the command is triggered, because the question is
        // asked while trigger() runs.
        m_dialogs.answers = {mrYes};
        N2(*m_form)->trigger();
        // The question names 2 files, the same number as the status line, and not the 3 that the
        // walk looked at.
        QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackQuestionText(WalkKind::Undo, 2, m_folder + "/")});
    }

    // The second page's line follows the new extension and the mask, and
    // tells the files in the way before any question.
    void extensionLineFollowsTheChoices()
    {
        MakeFiles(m_folder, {"a.doc", "a.rtf", "b.txt", "c.doc"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        // a.doc and a.rtf both lead to a.txt, so only one of them can have it, and b.txt already
        // holds its own new name; with c.doc that makes 2 changes and 2 skipped. The retry gives
        // the line time to follow the typed text.
        QTRY_COMPARE(StatusText(*m_form), QStringLiteral("Изменятся 2 имени из 4 · 2 пропустятся: такие имена уже есть"));
        EditExt(*m_form)->setText(QStringLiteral("htm"));
        // With htm only the clash between the two files named a remains, so 3 change and 1 is
        // skipped.
        QTRY_COMPARE(StatusText(*m_form), QStringLiteral("Изменятся 3 имени из 4 · 1 пропустится: такое имя уже есть"));
        FileListBox2(*m_form)->SetMask("*.doc");
        QCOMPARE(StatusText(*m_form), QStringLiteral("Изменятся 2 имени из 2"));
    }

    // A single-file command leaves its own line, not the one before it.
    void singleFileCommandTellsItsOutcome()
    {
        MakeFiles(m_folder, {"A.txt", "b.txt"});
        RadioGroup1(*m_form)->SetItemIndex(0);
        Open(0);
        // Row 0 is A.txt, the file the single-file command works on; row 1 further down is b.txt.
        FileListBox1(*m_form)->SetItemIndex(0);
        N1(*m_form)->trigger();
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 1 из 1 · Ctrl+Z — отменить"));
        m_dialogs.answers = {mrYes};
        N2(*m_form)->trigger();
        QCOMPARE(StatusText(*m_form), QStringLiteral("Отменено 1 из 1 · Ctrl+Shift+Z — повторить"));
        FileListBox1(*m_form)->SetItemIndex(1);
        N1(*m_form)->trigger();
        QCOMPARE(FileNames(m_folder), (Names{"A.txt", "b.txt"}));
        // b.txt is already in small letters, so nothing is renamed, and the undone command can
        // still be repeated: a walk without changes does not discard it.
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 0 из 1 · 1 уже так · Ctrl+Shift+Z — повторить"));
    }

    // Another folder opened shows its own count, not what was done elsewhere.
    void openedFolderShowsItsCount()
    {
        MakeFiles(m_folder, {"A.txt", "B.txt"});
        MakeFolder(m_tmp->path().toStdString(), "other");
        // Only Y would change here, which gives 1 of 3 and cannot be confused with the 2 of 2 from
        // the first folder.
        MakeFiles(m_tmp->path().toStdString() + "/other", {"x", "Y", "z"});
        RadioGroup1(*m_form)->SetItemIndex(0);
        Open(0);
        BitBtn1(*m_form)->click();
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 2 из 2 · Ctrl+Z — отменить"));
        DirectoryListBox1(*m_form)->SetFolder(m_tmp->path().toStdString() + "/other");
        QCOMPARE(StatusText(*m_form), QStringLiteral("Изменится 1 имя из 3 · 2 уже так"));
    }

    // F3 lists every name old and new, marks the ones in the way and the
    // letters the tables leave alone, follows the page and runs its command.
    void previewWindowListsAndRuns()
    {
        MakeFiles(m_folder, {"CAFÉ.TXT", "a.doc", "b.txt"});
        RadioGroup1(*m_form)->SetItemIndex(0);
        Open(0);
        // The window does not exist until F3 is first pressed.
        QVERIFY(!PreviewWindowOf(*m_form));
        QTest::keyClick(m_form.get(), Qt::Key_F3);
        QWidget* window = PreviewWindowOf(*m_form);
        QVERIFY(window && window->isVisible());
        // É stays a capital while the letters around it change, and the outcome says so in its
        // note.
        QCOMPARE(PreviewRows(*window),
                 (QStringList{"a.doc > a.doc: уже так", "b.txt > b.txt: уже так",
                              "CAFÉ.TXT > cafÉ.txt: изменится; " + UntouchedLettersText()}));

        TN1(*m_form)->setCurrentIndex(1);
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        // The window stays open across the page change and now shows the other page's command. É
        // gets no note here, since only the extension changes.
        QTRY_COMPARE(PreviewRows(*window),
                 (QStringList{"a.doc > a.txt: изменится", "b.txt > b.txt: уже так: пропустится",
                              "CAFÉ.TXT > CAFÉ.txt: изменится"}));
        auto* summary = window->findChild<QLabel*>(QStringLiteral("PreviewSummary"));
        QVERIFY(summary);
        QCOMPARE(summary->text(), QStringLiteral("Изменятся 2 имени из 3 · 1 пропустится: такое имя уже есть"));

        m_dialogs.answers = {mrYes};
        window->findChild<QPushButton*>(QStringLiteral("PreviewRun"))->click();
        QCOMPARE(FileNames(m_folder), (Names{"CAFÉ.txt", "a.txt", "b.txt"}));
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 2 из 3, пропущено 1 · Ctrl+Z — отменить"));
        // After the run each file already has the name it would get, so every row maps to itself
        // and is marked as skipped.
        QCOMPARE(PreviewRows(*window),
                 (QStringList{"a.txt > a.txt: уже так: пропустится",
                              "b.txt > b.txt: уже так: пропустится",
                              "CAFÉ.txt > CAFÉ.txt: уже так: пропустится"}));
    }

    // A folder under a new name: the line tells it, the preview window
    // marks its row as a problem, and the walk then fails on that file.
    void folderInTheWayIsAProblem_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<Names>("files");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Names>("after");

#ifndef _WIN32
        // Left out on Windows, where names usually compare without regard to case and a file A.TXT
        // could not stand beside a folder a.txt.
        QTest::newRow("case page")
            << 0 << Names{"A.TXT", "B"} << "a.txt" << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка"
            << QStringList{"A.TXT > a.txt: не переименуется: так называется папка", "B > b: изменится"}
            << Names{"A.TXT", "b"};
#endif
        // a.doc would become a.txt, which is the folder's name, while b.doc is free to change; the
        // problem therefore sits in row 0, as the checks on the model expect.
        QTest::newRow("extension page")
            << 1 << Names{"a.doc", "b.doc"} << "a.txt" << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка"
            << QStringList{"a.doc > a.txt: не переименуется: так называется папка", "b.doc > b.txt: изменится"}
            << Names{"a.doc", "b.txt"};
    }

    void folderInTheWayIsAProblem()
    {
        QFETCH(int, page);
        QFETCH(Names, files);
        QFETCH(QString, folder);
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        QFETCH(Names, after);
        MakeFiles(m_folder, files);
        MakeFolder(m_folder, folder.toStdString());
        RadioGroup1(*m_form)->SetItemIndex(0);
        Open(page);
        if (page == 1)
            EditExt(*m_form)->setText(QStringLiteral("txt"));
        // Read before the command runs, so the clash has to be found by looking ahead and not by a
        // failed rename.
        QTRY_COMPARE(StatusText(*m_form), line);

        QTest::keyClick(m_form.get(), Qt::Key_F3);
        QWidget* window = PreviewWindowOf(*m_form);
        QVERIFY(window);
        QTRY_COMPARE(PreviewRows(*window), rows);
        const QAbstractItemModel* model = window->findChild<QTreeView*>(QStringLiteral("PreviewRows"))->model();
        // A problem row is marked with an icon and bold type in the outcome column; row 1 has no
        // icon, which shows that the mark is not given to all rows.
        QVERIFY(!model->index(0, 2).data(Qt::DecorationRole).isNull());
        QVERIFY(model->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(model->index(1, 2).data(Qt::DecorationRole).isNull());

        (page == 0 ? BitBtn1(*m_form) : BitBtn2(*m_form))->click();
        // One failure does not stop the walk: the second file is renamed all the same, and the
        // status line counts 1 done and 1 failed.
        QCOMPARE(FileNames(m_folder), after);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 1 из 2, не удалось 1 · Ctrl+Z — отменить"));
    }

    // The file lists' menu offers the preview, with its key.
    void menuOffersThePreview()
    {
        QAction* item = m_form->findChild<QAction*>(QStringLiteral("N3"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Что изменится…"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F3));
        // Triggering the action opens the same window as the key, so the menu and F3 cannot drift
        // apart unnoticed.
        item->trigger();
        QVERIFY(PreviewWindowOf(*m_form) && PreviewWindowOf(*m_form)->isVisible());
    }
};

QTEST_MAIN(tst_previewwindow)
#include "tst_previewwindow.moc"
