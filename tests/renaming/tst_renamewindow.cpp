// The renaming commands through the real main window (offscreen): scripted
// answers through the dialog interface, and the real modal dialogs answered with keys.
#include "../platform/DialogAnswer.h"
#include "PlatformErrors.h"
#include "ProgramInfo.h"
#include "ScriptedDialogs.h"
#include "TDirectoryListBox.h"
#include "TFileListBox.h"
#include "TForm1.h"
#include "TRadioGroup.h"
#include "TestFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Returns the names in the list's own order, which can differ from the byte order of FileNames, so
// whole-list comparisons sort the result first.
Names Rows(const TFileListBox* list)
{
    Names rows;
    for (int i = 0; i < list->Count(); ++i)
        rows.push_back(list->Item(i));
    return rows;
}

} // namespace

// Each test gets a new window on a new folder. Most tests put files on disk, call Open to load
// them into a page, start the command through its button or action, then compare both the folder
// and the list.
class tst_renamewindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::string folder_;
    std::unique_ptr<TForm1> form_;
    // The window is given a pointer to this object. Since init assigns a new value in place, the
    // address stays the same for the whole run.
    ScriptedDialogs dialogs_;

    // The page's panel on the fixture folder, with the files made so far.
    void Open(int page)
    {
        // Page 0 changes case and page 1 changes extensions. The current page also decides which
        // list the single-file command N1 works on.
        form_->TN1->setCurrentIndex(page);
        TDirectoryListBox* dirs = page == 0 ? form_->DirectoryListBox1 : form_->DirectoryListBox2;
        dirs->SetFolder(folder_);
        (page == 0 ? form_->FileListBox1 : form_->FileListBox2)->Reread();
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitProgramDir();
        // Tests close or destroy the only window. Without this setting, closing it could make the
        // application quit while later tests still need it.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        folder_ = tmp_->path().toStdString() + "/files";
        MakeFolder(tmp_->path().toStdString(), "files");
        dialogs_ = ScriptedDialogs();
        form_ = std::make_unique<TForm1>();
        // Installs the scripted answers. Tests of the real dialogs pass nullptr later to switch
        // back to them.
        form_->SetRenameDialogs(&dialogs_);
        form_->show();
        // The mouse clicks in the tests need a window that is already on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup()
    {
        // The window goes first, before init replaces the temporary folder it shows and resets the
        // dialogs it points to.
        form_.reset();
    }

    void caseWalk_data()
    {
        // "mode" is the index of the radio button that picks the letter case.
        QTest::addColumn<int>("mode");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        const Names names{"my REPORT.TXT", "Отчёт.txt", "ёж.doc", "1abc.txt", "abc"};
        QTest::newRow("маленькие буквы") << 0 << names
                                         << Names{"my report.txt", "отчёт.txt", "ёж.doc", "1abc.txt", "abc"};
        QTest::newRow("ЗАГЛАВНЫЕ буквы") << 1 << names
                                         << Names{"MY REPORT.TXT", "ОТЧЁТ.TXT", "ЁЖ.DOC", "1ABC.TXT", "ABC"};
        // Only a leading letter is raised and the rest is lowered: "my REPORT.TXT" becomes "My
        // report.txt". In "1abc.txt" the first character is a digit, and the letter after it stays
        // small.
        QTest::newRow("первая буква Заглавная")
            << 2 << names << Names{"My report.txt", "Отчёт.txt", "Ёж.doc", "1abc.txt", "Abc"};
    }

    void caseWalk()
    {
        QFETCH(int, mode);
        QFETCH(Names, before);
        QFETCH(Names, after);
        MakeFiles(folder_, before);
        Open(0);
        form_->RadioGroup1->SetItemIndex(mode);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        QCOMPARE(FileNames(folder_), Sorted(after));
        QCOMPARE(Sorted(Rows(form_->FileListBox1)), Sorted(after));
        // Some names already have the wanted form, such as "abc" in lower case, and they must not
        // raise a conflict with themselves.
        QVERIFY(dialogs_.calls.isEmpty());
    }

    // One plain message per failed file; the walk goes on past each.
    void caseWalkFailures()
    {
        // Lower case sends A.TXT to a.txt, a file that exists, and B.TXT to b.txt, a folder made
        // below. Both fail, while C.TXT has a free target. The setup needs a file system that
        // tells case apart.
        MakeFiles(folder_, {"a.txt", "A.TXT", "B.TXT", "C.TXT"});
        MakeFolder(folder_, "b.txt");
        Open(0);
        form_->RadioGroup1->SetItemIndex(0);

        form_->BitBtn1->click();

        QCOMPARE(FileNames(folder_), (Names{"A.TXT", "B.TXT", "a.txt", "c.txt"}));
        const QString prefix = QString::fromStdString(folder_) + "/";
        QCOMPARE(dialogs_.Texts(), (QStringList{"Проблема с файлом : \"" + prefix + "A.TXT\"",
                                       "Проблема с файлом : \"" + prefix + "B.TXT\""}));
        QVERIFY(dialogs_.calls[0].plain && dialogs_.calls[1].plain);
    }

    void caseSingleFile()
    {
        MakeFiles(folder_, {"A.txt", "B.txt", "C.txt"});
        Open(0);
        form_->RadioGroup1->SetItemIndex(0);
        form_->FileListBox1->SetItemIndex(1);

        form_->N1->trigger();

        QCOMPARE(FileNames(folder_), (Names{"A.txt", "C.txt", "b.txt"}));
        // The renamed file keeps row 1 in the list, although in the byte order of FileNames it
        // comes last.
        QCOMPARE(form_->FileListBox1->ItemIndex(), 1);
        QCOMPARE(form_->FileListBox1->Item(1), std::string("b.txt"));
        // Qt keeps the current row and the selected rows separately, so the selection is checked
        // as well.
        QVERIFY(form_->FileListBox1->selectionModel()->isRowSelected(1, {}));
    }

    void singleFileOnEmptyList_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("case") << 0;
        QTest::newRow("extension") << 1;
    }

    void singleFileOnEmptyList()
    {
        QFETCH(int, page);
        Open(page);
        TFileListBox* list = page == 0 ? form_->FileListBox1 : form_->FileListBox2;
        // Created after Open, so the spy does not count the fills that Open causes.
        QSignalSpy fills(list, &TFileListBox::filled);

        try {
            // Called directly and not through the action, because Qt does not support exceptions
            // passing through its signal delivery. With an empty list the selected index is -1,
            // which the message repeats.
            form_->N1Click();
            QFAIL("no error");
        } catch (const EListError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("List index out of bounds (-1)"));
        }
        QCOMPARE(fills.count(), 0);
        QVERIFY(dialogs_.calls.isEmpty());
    }

    void extWalk()
    {
        // One name for each case: a plain extension, a double one that loses just its last part,
        // none at all so that one is added, and b.txt, which already has the target name and
        // brings up the question.
        MakeFiles(folder_, {"report.doc", "archive.tar.gz", "README", "b.txt", "c.doc"});
        Open(1);
        // The spaces around the extension must not end up in the file names.
        form_->EditExt->setText(QStringLiteral(" txt "));
        dialogs_.answers = {mrYes};

        QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);

        QCOMPARE(FileNames(folder_),
                 (Names{"README.txt", "archive.tar.txt", "b.txt", "c.txt", "report.txt"}));
        QCOMPARE(dialogs_.Texts(), QStringList{ExistsQuestion("b.txt")});
        QCOMPARE(Sorted(Rows(form_->FileListBox2)), FileNames(folder_));
    }

    // Each page's single-file command works on its own list.
    void extSingleFile()
    {
        MakeFiles(folder_, {"a.doc", "b.doc", "c.doc"});
        Open(0);
        // Both lists are now filled, and the extension page is the current one.
        Open(1);
        form_->EditExt->setText(QStringLiteral("txt"));
        // The two lists select different rows, so the result shows which one was used: c.doc
        // changes, while a.doc, selected on the other page, does not.
        form_->FileListBox1->SetItemIndex(0);
        form_->FileListBox2->SetItemIndex(2);

        form_->N1->trigger();

        QCOMPARE(FileNames(folder_), (Names{"a.doc", "b.doc", "c.txt"}));
        QCOMPARE(form_->FileListBox2->ItemIndex(), 2);
        QVERIFY(dialogs_.calls.isEmpty());
    }

    // The real dialogs, answered with keys and the close box.
    void realRemovalQuestion_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Names>("after");
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << Names{"a", "b"};
        QTest::newRow("Escape is Cancel") << int(Qt::Key_Escape) << Names{"a.doc", "b.txt"};
    }

    void realRemovalQuestion()
    {
        QFETCH(int, key);
        QFETCH(Names, after);
        form_->SetRenameDialogs(nullptr);
        MakeFiles(folder_, {"a.doc", "b.txt"});
        Open(1);
        // An empty extension means removing extensions, which is confirmed once before any file is
        // touched.
        form_->EditExt->setText(QString());
        DialogAnswer::Seen seen;
        // The answer has to be arranged before the click, because the modal dialog holds click()
        // until it is closed.
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            DialogAnswer::Key(d, Qt::Key(key));
        });

        form_->BitBtn2->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Caption, QStringLiteral("Confirm"));
        QCOMPARE(seen.Text, RemoveQuestion());
        QCOMPARE(seen.Buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(FileNames(folder_), after);
        QCOMPARE(Sorted(Rows(form_->FileListBox2)), after);
    }

    void realConflict_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Names>("after");
        QTest::newRow("Enter is Yes") << "enter" << Names{"a.txt", "b.txt", "c.txt"};
        // Files go in list order: a.doc is renamed, b.txt raises the question, and c.doc depends
        // on the answer. Abort leaves c.doc alone but does not undo a.txt; the close box lets the
        // walk go on, as Yes does.
        QTest::newRow("Alt+A is Abort") << "abort" << Names{"a.txt", "b.txt", "c.doc"};
        QTest::newRow("close box skips") << "close" << Names{"a.txt", "b.txt", "c.txt"};
    }

    void realConflict()
    {
        QFETCH(QString, answer);
        QFETCH(Names, after);
        form_->SetRenameDialogs(nullptr);
        MakeFiles(folder_, {"a.doc", "b.txt", "c.doc"});
        Open(1);
        form_->EditExt->setText(QStringLiteral("txt"));
        DialogAnswer::Seen seen;
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            if (answer == "enter")
                DialogAnswer::Key(d, Qt::Key_Return);
            else if (answer == "abort")
                DialogAnswer::Key(d, Qt::Key_A, Qt::AltModifier);
            else
                DialogAnswer::CloseBox(d);
        });

        form_->BitBtn2->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Caption, QStringLiteral("Error"));
        QCOMPARE(seen.Text, ExistsQuestion("b.txt"));
        // The ampersands mark the keyboard shortcuts, which is why Alt+A reaches Abort.
        QCOMPARE(seen.Buttons, (QStringList{"&Yes", "&Abort"}));
        QCOMPARE(FileNames(folder_), after);
        QCOMPARE(Sorted(Rows(form_->FileListBox2)), after);
    }

    // A folder bearing the new name: the real plain message, closed with Enter.
    void realPlainMessage()
    {
        form_->SetRenameDialogs(nullptr);
        MakeFiles(folder_, {"x.doc"});
        // FileNames leaves folders out, so this one does not appear in the final comparison.
        MakeFolder(folder_, "x.txt");
        Open(1);
        form_->EditExt->setText(QStringLiteral("txt"));
        DialogAnswer::Seen seen;
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            DialogAnswer::Key(d, Qt::Key_Return);
        });

        form_->BitBtn2->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Text, QStringLiteral("Проблема с файлом : \"%1/x.doc\"").arg(QString::fromStdString(folder_)));
        QCOMPARE(seen.Buttons, QStringList{"OK"});
        // A missing icon is part of what makes this the plain message.
        QVERIFY(seen.Icon.isNull());
        QCOMPARE(FileNames(folder_), Names{"x.doc"});
    }

    // Another folder opened while the walk runs: only the walk's own files change.
    void folderChangeDuringWalk()
    {
        const int count = 3000;
        Names names;
        for (int i = 0; i < count; ++i)
            names.push_back((i % 2 ? "файл " : "file ") + std::to_string(i) + ".txt");
        MakeFiles(folder_, names);
        const std::string other = tmp_->path().toStdString() + "/other";
        MakeFolder(tmp_->path().toStdString(), "other");
        // The other folder gets the first ten names as well, so a walk that followed the panel
        // there would find files to rename.
        for (int i = 0; i < 10; ++i)
            MakeFile(other, names[std::size_t(i)]);
        Open(0);
        form_->RadioGroup1->SetItemIndex(1);
        bool changed = false;
        // With the form as context, Qt drops the timer if the window is destroyed first.
        QTimer::singleShot(0, form_.get(), [&] {
            form_->DirectoryListBox1->SetFolder(other);
            changed = true;
        });

        form_->BitBtn1->click();

        QVERIFY(changed);
        const Names inFolder = FileNames(folder_);
        QCOMPARE(int(inFolder.size()), count);
        // The count is unchanged and no lower-case stem is left, so every file was renamed in
        // spite of the switch.
        for (const auto& name : inFolder)
            QVERIFY2(name.find("file") == std::string::npos && name.find("файл") == std::string::npos,
                     name.c_str());
        QCOMPARE(FileNames(other), Sorted(Names(names.begin(), names.begin() + 10)));
        // After the walk the list shows the folder the user moved to, not the one that was
        // renamed.
        QCOMPARE(Sorted(Rows(form_->FileListBox1)), FileNames(other));
        QVERIFY(dialogs_.calls.isEmpty());
    }

    // Closing while the walk runs: the walk stops, then the window closes.
    void closeDuringWalk()
    {
        const int count = 3000;
        for (int i = 0; i < count; ++i)
            MakeFile(folder_, "file " + std::to_string(i) + ".txt");
        Open(0);
        form_->RadioGroup1->SetItemIndex(1);
        bool visibleAtRequest = false;
        QTimer::singleShot(0, form_.get(), [&] {
            // Visibility is noted before close() to show that the window was still open in
            // mid-walk.
            visibleAtRequest = form_->isVisible();
            form_->close();
        });

        // Returns after the walk has stopped, so the window must already be hidden by the next
        // checks.
        form_->BitBtn1->click();

        QVERIFY(visibleAtRequest);
        QVERIFY(!form_->isVisible());
        const Names inFolder = FileNames(folder_);
        QCOMPARE(int(inFolder.size()), count);
        // rfind with position 0 tests for a prefix, so this counts the files already renamed. Any
        // number below 3000 passes, even zero, because where the walk stops depends on timing.
        const auto renamed = std::count_if(inFolder.begin(), inFolder.end(),
                                           [](const std::string& n) { return n.rfind("FILE", 0) == 0; });
        QVERIFY2(renamed < count, qPrintable(QString::number(renamed)));
    }

    // Closing at other times is not held back.
    void closeWithoutWalk()
    {
        form_->close();
        QVERIFY(!form_->isVisible());
    }
};

QTEST_MAIN(tst_renamewindow)
#include "tst_renamewindow.moc"
