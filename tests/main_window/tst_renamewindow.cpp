// The renaming commands through the real main window (offscreen): scripted
// answers through the dialog interface, and the real modal dialogs answered with keys.
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "main_window/TRadioGroup.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"
#include "renaming/RenameHistory.h"
#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"
#include "tests/main_window/FormControls.h"
#include "tests/gui/DialogAnswer.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/renaming/TestFolder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <unistd.h>
#include <utility>

namespace {

// Upper case of the ASCII names these tests use.
std::string ApplyCaseForTest(std::string name)
{
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

Names Rows(const TFileListBox* list)
{
    Names rows;
    for (int i = 0; i < list->Count(); ++i)
        rows.push_back(list->Item(i));
    return rows;
}

// "f00042.doc": numbered names that sort as they are numbered.
Names Numbered(int count, const std::string& ext)
{
    Names names;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        // Appended: GCC 12 at -O3 takes "f" + a temporary for an overlapping copy (-Wrestrict).
        std::string name = "f";
        name.append(5 - number.size(), '0');
        name += number;
        name += ext;
        names.push_back(std::move(name));
    }
    return names;
}

// The highlighted row's name, or "" when none is highlighted.
std::string Highlighted(const TFileListBox* list)
{
    return list->ItemIndex() < 0 ? std::string() : list->Item(list->ItemIndex());
}

// Digit groups are held together by a narrow no-break space.
QString Spaced(QString text)
{
    return text.replace(QLatin1Char('_'), QChar(0x202F));
}

// Runs once when the next dialog is about to show, before the filters
// installed earlier see it.
class OnDialogShow : public QObject {
public:
    std::function<void()> run;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) && run)
            std::exchange(run, nullptr)();
        return false;
    }
};

bool RowInView(const TFileListBox* list, int row)
{
    return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
}

} // namespace

class tst_renamewindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_folder;
    std::unique_ptr<TForm1> m_form;
    ScriptedDialogs m_dialogs;
    OnDialogShow m_onShow;

    // The page's panel on the fixture folder, with the files made so far.
    void Open(int page)
    {
        TN1(*m_form)->setCurrentIndex(page);
        TDirectoryListBox* dirs = page == 0 ? DirectoryListBox1(*m_form) : DirectoryListBox2(*m_form);
        dirs->SetFolder(m_folder);
        (page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form))->Reread();
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitProgramDir();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_folder = m_tmp->path().toStdString() + "/files";
        MakeFolder(m_tmp->path().toStdString(), "files");
        // A history of the test's own: what one test renamed is not another's to undo.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_tmp->path() + "/state"));
        m_dialogs = ScriptedDialogs();
        m_form = std::make_unique<TForm1>();
        m_form->SetRenameDialogs(&m_dialogs);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        // Qt's own removal would leave names that are not UTF-8 behind.
        EmptyFolder(m_tmp->path().toStdString());
    }

    // The general error report that step shows, answered; "" when none shows.
    static QString ErrorReportOf(const std::function<void()>& step)
    {
        DialogAnswer::Seen seen;
        const auto waiting = DialogAnswer::Next([&](QDialog* dialog) {
            seen = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Return);
        });
        step();
        DialogAnswer::Cancel(waiting);
        return seen.Text;
    }
    static QString ReportText(const char* error) { return QString::fromUtf8(ErrorReportText(error)); }

    TFileListBox* List(int page) const { return page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form); }

    // Input queued as the window system queues it: a walk that merely held
    // it back would have it carried out once it ends.
    void QueueClick(QWidget* widget, const QPoint& at)
    {
        QWindow* window = m_form->windowHandle();
        const QPointF local = widget->mapTo(m_form.get(), at);
        const QPointF global = window->mapToGlobal(local.toPoint());
        using WSI = QWindowSystemInterface;
        WSI::handleMouseEvent<WSI::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
        WSI::handleMouseEvent<WSI::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
    }

    void QueueKey(Qt::Key key, const QString& text)
    {
        using WSI = QWindowSystemInterface;
        WSI::handleKeyEvent<WSI::AsynchronousDelivery>(m_form->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text);
        WSI::handleKeyEvent<WSI::AsynchronousDelivery>(m_form->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier,
                                                       text);
    }

    // A mouse click as the window system delivers it, through the window.
    void ClickThroughWindow(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_form->windowHandle(), button, {}, widget->mapTo(m_form.get(), at));
    }

    void caseWalk_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Names>("before");
        QTest::addColumn<Names>("after");
        const Names names{"my REPORT.TXT", "Отчёт.txt", "ёж.doc", "1abc.txt", "abc"};
        QTest::newRow("маленькие буквы") << 0 << names
                                         << Names{"my report.txt", "отчёт.txt", "ёж.doc", "1abc.txt", "abc"};
        QTest::newRow("ЗАГЛАВНЫЕ буквы") << 1 << names
                                         << Names{"MY REPORT.TXT", "ОТЧЁТ.TXT", "ЁЖ.DOC", "1ABC.TXT", "ABC"};
        QTest::newRow("первая буква Заглавная")
            << 2 << names << Names{"My report.txt", "Отчёт.txt", "Ёж.doc", "1abc.txt", "Abc"};
        // Windows-1251 names, not valid UTF-8: «Привет.TXT», «ёлка Tree.doc», «ЁЖ-Ўў.Txt».
        const Names cp1251{"\xCF\xF0\xE8\xE2\xE5\xF2.TXT", "\xB8\xEB\xEA\xE0 Tree.doc", "\xA8\xC6-\xA1\xA2.Txt"};
        QTest::newRow("Windows-1251, маленькие буквы")
            << 0 << cp1251
            << Names{"\xEF\xF0\xE8\xE2\xE5\xF2.txt", "\xB8\xEB\xEA\xE0 tree.doc", "\xB8\xE6-\xA1\xA2.txt"};
        QTest::newRow("Windows-1251, ЗАГЛАВНЫЕ буквы")
            << 1 << cp1251
            << Names{"\xCF\xD0\xC8\xC2\xC5\xD2.TXT", "\xA8\xCB\xCA\xC0 TREE.DOC", "\xA8\xC6-\xA1\xA2.TXT"};
        QTest::newRow("Windows-1251, первая буква Заглавная")
            << 2 << cp1251
            << Names{"\xCF\xF0\xE8\xE2\xE5\xF2.txt", "\xA8\xEB\xEA\xE0 tree.doc", "\xA8\xE6-\xA1\xA2.txt"};
    }

    void caseWalk()
    {
        QFETCH(int, mode);
        QFETCH(Names, before);
        QFETCH(Names, after);
        MakeFiles(m_folder, before);
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(mode);

        QTest::mouseClick(BitBtn1(*m_form), Qt::LeftButton);

        QCOMPARE(FileNames(m_folder), Sorted(after));
        QCOMPARE(Sorted(Rows(FileListBox1(*m_form))), Sorted(after));
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // One plain message per failed file; the walk goes on past each.
    void caseWalkFailures()
    {
        MakeFiles(m_folder, {"a.txt", "A.TXT", "B.TXT", "C.TXT"});
        MakeFolder(m_folder, "b.txt");
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(0);

        BitBtn1(*m_form)->click();

        QCOMPARE(FileNames(m_folder), (Names{"A.TXT", "B.TXT", "a.txt", "c.txt"}));
        const QString prefix = QString::fromStdString(m_folder) + "/";
        QCOMPARE(m_dialogs.Texts(), (QStringList{"Проблема с файлом : \"" + prefix + "A.TXT\"",
                                       "Проблема с файлом : \"" + prefix + "B.TXT\""}));
        QVERIFY(m_dialogs.calls[0].plain && m_dialogs.calls[1].plain);
        // "a.txt" was in lower case already: it counts as such, not as renamed.
        QCOMPARE(StatusText(*m_form),
                 QStringLiteral("Переименовано 1 из 4, не удалось 2 · 1 уже так · Ctrl+Z — отменить"));
    }

    // The outcome stays after the list is re-read; counts are grouped by thousands.
    void statusAfterWalk_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("status");
        QTest::newRow("case, empty list") << 0 << 0 << "Переименовано 0 из 0";
        QTest::newRow("case, 1 234 files") << 0 << 1234 << Spaced("Переименовано 1_234 из 1_234 · Ctrl+Z — отменить");
        QTest::newRow("extension, 1 000 files") << 1 << 1000 << Spaced("Переименовано 1_000 из 1_000 · Ctrl+Z — отменить");
    }

    void statusAfterWalk()
    {
        QFETCH(int, page);
        QFETCH(int, files);
        QFETCH(QString, status);
        MakeFiles(m_folder, Numbered(files, ".doc"));
        Open(page);
        RadioGroup1(*m_form)->SetItemIndex(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));

        (page == 0 ? BitBtn1(*m_form) : BitBtn2(*m_form))->click();

        QCOMPARE(FileNames(m_folder).size(), std::size_t(files));
        QCOMPARE(StatusText(*m_form), status);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // The folder goes during the walk: its one message tells so, and no other
    // report follows; the panel moves to the folder above, and the status line
    // tells the outcome and where the panel is now.
    void statusWhenTheFolderGoes()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.doc"});
        Open(0);
        QCOMPARE(::unlink((m_folder + "/a.doc").c_str()), 0);
        m_dialogs.onCall = [&] {
            m_dialogs.onCall = nullptr;
            EmptyFolder(m_folder);
            ::rmdir(m_folder.c_str());
        };

        const QString report = ErrorReportOf([&] { m_form->BitBtn1Click(); });
        QCOMPARE(report, QString());
        QCOMPARE(m_dialogs.calls.size(), 2);
        QCOMPARE(m_dialogs.calls.last().text, FolderProblemText(m_folder + "/", ENOENT));
        const std::string above = m_tmp->path().toStdString();
        QCOMPARE(DirectoryListBox1(*m_form)->Folder(), above);
        QCOMPARE(FileListBox1(*m_form)->Directory(), above);
        QCOMPARE(StatusText(*m_form),
                 QStringLiteral("Прервано: переименовано 0 из 3, не удалось 2 · Папки «files» больше нет; открыта «%1»")
                     .arg(QFileInfo(m_tmp->path()).fileName()));
    }

    // The single file's folder goes while its message shows: the list moves
    // to the folder above, and none of the files there is highlighted, so
    // that the next single-file command renames none of them.
    void singleFileWhenTheFolderGoes()
    {
        MakeFiles(m_folder, {"A.txt", "B.txt"});
        MakeFiles(m_tmp->path().toStdString(), {"X.TXT", "Y.TXT"});
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(0);
        FileListBox1(*m_form)->SetItemIndex(1);
        QCOMPARE(::unlink((m_folder + "/B.txt").c_str()), 0);
        m_dialogs.onCall = [&] {
            m_dialogs.onCall = nullptr;
            EmptyFolder(m_folder);
            ::rmdir(m_folder.c_str());
        };

        const QString report = ErrorReportOf([&] { N1(*m_form)->trigger(); });
        QCOMPARE(report, QString());
        QCOMPARE(m_dialogs.calls.size(), 1);
        QCOMPARE(DirectoryListBox1(*m_form)->Folder(), m_tmp->path().toStdString());
        QCOMPARE(FileListBox1(*m_form)->ItemIndex(), -1);
    }

    // A folder deleted while shown, with no command running: the page moves
    // to the folder above and the status line says so, once. The other page,
    // not showing, moves without a word, and says so when it is turned to.
    void folderGoneWhileShown()
    {
        MakeFiles(m_folder, {"a.doc"});
        MakeFolder(m_folder, "sub");
        Open(0);
        TN1(*m_form)->setCurrentIndex(1);
        DirectoryListBox2(*m_form)->SetFolder(m_folder + "/sub");
        TN1(*m_form)->setCurrentIndex(0);
        const QString before = StatusText(*m_form);
        QCOMPARE(::rmdir((m_folder + "/sub").c_str()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DirectoryListBox2(*m_form)->Folder(), m_folder, 3000);
        QCOMPARE(StatusText(*m_form), before);
        TN1(*m_form)->setCurrentIndex(1);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Папки «sub» больше нет; открыта «files»"));
        TN1(*m_form)->setCurrentIndex(0);

        const std::string above = m_tmp->path().toStdString();
        EmptyFolder(m_folder);
        QCOMPARE(::rmdir(m_folder.c_str()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DirectoryListBox1(*m_form)->Folder(), above, 3000);
        const QString note
            = QStringLiteral("Папки «files» больше нет; открыта «%1»").arg(QFileInfo(m_tmp->path()).fileName());
        QCOMPARE(StatusText(*m_form), note);
        QCOMPARE(Rows(FileListBox1(*m_form)), Names{});
        QTRY_COMPARE_WITH_TIMEOUT(DirectoryListBox2(*m_form)->Folder(), above, 3000);
        QCOMPARE(StatusText(*m_form), note);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    void caseSingleFile()
    {
        MakeFiles(m_folder, {"A.txt", "B.txt", "C.txt"});
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(0);
        FileListBox1(*m_form)->SetItemIndex(1);

        N1(*m_form)->trigger();

        QCOMPARE(FileNames(m_folder), (Names{"A.txt", "C.txt", "b.txt"}));
        QCOMPARE(FileListBox1(*m_form)->ItemIndex(), 1);
        QCOMPARE(FileListBox1(*m_form)->Item(1), std::string("b.txt"));
        QVERIFY(FileListBox1(*m_form)->selectionModel()->isRowSelected(1, {}));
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
        TFileListBox* list = page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form);
        QSignalSpy fills(list, &TFileListBox::filled);

        const QString report = ErrorReportOf([&] { m_form->N1Click(); });
        QVERIFY2(!report.isEmpty(), "no error");
        QCOMPARE(report, ReportText("List index out of bounds (-1)"));
        QCOMPARE(fills.count(), 0);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    void extWalk()
    {
        MakeFiles(m_folder, {"report.doc", "archive.tar.gz", "README", "b.txt", "c.doc"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral(" txt "));
        m_dialogs.answers = {mrYes};

        QTest::mouseClick(BitBtn2(*m_form), Qt::LeftButton);

        QCOMPARE(FileNames(m_folder),
                 (Names{"README.txt", "archive.tar.txt", "b.txt", "c.txt", "report.txt"}));
        QCOMPARE(m_dialogs.Texts(), QStringList{ExistsQuestion("b.txt")});
        QCOMPARE(Sorted(Rows(FileListBox2(*m_form))), FileNames(m_folder));
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 4 из 5, пропущено 1 · Ctrl+Z — отменить"));
    }

    // A history folder that cannot be written (here a link to elsewhere):
    // the status line says so from the start, the first rename tells it
    // once, and the files are renamed as ever.
    void historyOff()
    {
        m_form.reset();
        const QString state = m_tmp->path() + "/state";
        QVERIFY(QDir(state + "/korvalo").removeRecursively());
        QVERIFY(QDir().mkpath(state + "/elsewhere"));
        QVERIFY(QFile::link(state + "/elsewhere", state + "/korvalo"));
        m_form = std::make_unique<TForm1>();
        m_form->SetRenameDialogs(&m_dialogs);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        Open(1);
        // The folder's preview, then the hint.
        QCOMPARE(StatusText(*m_form), QStringLiteral("Изменятся 2 имени из 2 · ") + HistoryOffHintText());
        EditExt(*m_form)->setText(QStringLiteral("txt"));

        QTest::mouseClick(BitBtn2(*m_form), Qt::LeftButton);
        EditExt(*m_form)->setText(QStringLiteral("htm"));
        QTest::mouseClick(BitBtn2(*m_form), Qt::LeftButton);

        QCOMPARE(FileNames(m_folder), (Names{"a.htm", "b.htm"}));
        QCOMPARE(m_dialogs.Texts(), QStringList{HistoryOffText(RenameHistory::Folder())});
        QVERIFY(StatusText(*m_form).endsWith(QStringLiteral(" · ") + HistoryOffHintText()));
        QVERIFY(QDir(state + "/elsewhere").isEmpty());
    }

    // Room in the state folder for its check, not for the plan of a walk
    // over 3 000 files: before the first rename the window says that the
    // renames cannot be taken back, as for a history folder that cannot be
    // written; the files are renamed as ever, and Ctrl+Z then takes back
    // no command before the walk.
    void planDoesNotFit()
    {
        const QString state = m_tmp->path() + "/state/korvalo";
        QVERIFY(QDir().mkpath(state));
        const SmallTmpfs volume(QFile::encodeName(state).toStdString(), "64k");
        if (!volume.ok())
            QSKIP(qPrintable(volume.skipReason()));
        MakeFiles(m_folder, {"a.doc"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        BitBtn2(*m_form)->click();
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        Names unrenamed = Numbered(3000, ".doc");
        MakeFiles(m_folder, unrenamed);
        unrenamed.push_back("a.txt");
        Names renamed = Numbered(3000, ".txt");
        renamed.push_back("a.txt");
        Open(1);
        Names atMessage;
        m_dialogs.onCall = [&] {
            if (atMessage.empty())
                atMessage = FileNames(m_folder);
        };
        // The walk goes on past the file that has its new name already.
        m_dialogs.answers = {mrYes};

        BitBtn2(*m_form)->click();

        QCOMPARE(m_dialogs.Texts(), (QStringList{HistoryOffText(RenameHistory::Folder()), ExistsQuestion("a.txt")}));
        QCOMPARE(atMessage, Sorted(unrenamed));
        QCOMPARE(FileNames(m_folder), Sorted(renamed));
        QVERIFY(StatusText(*m_form).endsWith(QStringLiteral(" · ") + HistoryOffHintText()));

        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes};
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_dialogs.Texts(), QStringList{UnplannedCommandText(m_folder + "/")});
        QCOMPARE(FileNames(m_folder), Sorted(renamed));
    }

    // Each page's single-file command works on its own list.
    void extSingleFile()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc", "c.doc"});
        Open(0);
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        FileListBox1(*m_form)->SetItemIndex(0);
        FileListBox2(*m_form)->SetItemIndex(2);

        N1(*m_form)->trigger();

        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc", "c.txt"}));
        QCOMPARE(FileListBox2(*m_form)->ItemIndex(), 2);
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // Ctrl+Z asks once, with the count and the folder, and takes the walk
    // back; Ctrl+Y does it again. The status line tells each outcome and
    // what can be taken back next.
    void undoAndRedoWithKeys_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("redoKey");
        QTest::newRow("case, Ctrl+Y") << 0 << int(Qt::Key_Y);
        QTest::newRow("extension, Ctrl+Shift+Z") << 1 << int(Qt::Key_Z);
        QTest::newRow("case, Ctrl+Shift+Z") << 0 << int(Qt::Key_Z);
        QTest::newRow("extension, Ctrl+Y") << 1 << int(Qt::Key_Y);
    }

    void undoAndRedoWithKeys()
    {
        QFETCH(int, page);
        QFETCH(int, redoKey);
        const Names before{"a.doc", "b.doc", "c.doc"};
        const Names renamed = page == 0 ? Names{"A.DOC", "B.DOC", "C.DOC"} : Names{"a.txt", "b.txt", "c.txt"};
        MakeFiles(m_folder, before);
        Open(page);
        RadioGroup1(*m_form)->SetItemIndex(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        (page == 0 ? BitBtn1(*m_form) : BitBtn2(*m_form))->click();
        QCOMPARE(FileNames(m_folder), renamed);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 3 из 3 · Ctrl+Z — отменить"));

        m_form->SetRenameDialogs(nullptr);
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // The window's shortcuts work while it is the active one, as it is
            // again once the question before has closed.
            m_form->activateWindow();
            if (!QTest::qWaitForWindowActive(m_form.get()))
                return DialogAnswer::Seen();
            DialogAnswer::Seen seen;
            DialogAnswer::Next([&](QDialog* d) {
                seen = DialogAnswer::Look(d);
                DialogAnswer::Key(d, Qt::Key_Return);
            });
            QTest::keyClick(m_form->windowHandle(), key, modifiers);
            return seen;
        };
        const DialogAnswer::Seen undo = press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(undo.Shown);
        QCOMPARE(undo.Text, QStringLiteral("Вернуть прежние имена 3 файлам в папке «%1»?")
                                .arg(QString::fromStdString(m_folder)));
        QCOMPARE(undo.Buttons, (QStringList{"&Да", "&Нет"}));
        QCOMPARE(FileNames(m_folder), before);
        QCOMPARE(Sorted(Rows(page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form))), before);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Отменено 3 из 3 · Ctrl+Shift+Z — повторить"));

        const Qt::KeyboardModifiers redoModifiers =
            redoKey == Qt::Key_Z ? Qt::ControlModifier | Qt::ShiftModifier : Qt::KeyboardModifiers(Qt::ControlModifier);
        const DialogAnswer::Seen redo = press(Qt::Key(redoKey), redoModifiers);
        QVERIFY(redo.Shown);
        QCOMPARE(redo.Text, QStringLiteral("Снова переименовать 3 файла в папке «%1»?")
                                .arg(QString::fromStdString(m_folder)));
        QCOMPARE(FileNames(m_folder), renamed);
        QCOMPARE(StatusText(*m_form), QStringLiteral("Повторено 3 из 3 · Ctrl+Z — отменить"));
    }

    // "Нет" and Escape leave the files as they are.
    void undoDeclined()
    {
        MakeFiles(m_folder, {"a.doc"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        BitBtn2(*m_form)->click();
        m_form->SetRenameDialogs(nullptr);
        DialogAnswer::Next([&](QDialog* d) { DialogAnswer::Key(d, Qt::Key_Escape); });
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FileNames(m_folder), Names{"a.txt"});
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 1 из 1 · Ctrl+Z — отменить"));
    }

    // The file list's menu offers the undo only where there is one, and
    // only the newest command of the list's own folder.
    void undoInTheMenu()
    {
        MakeFiles(m_folder, {"a.doc", "b.doc"});
        MakeFolder(m_tmp->path().toStdString(), "other");
        Open(0);
        Open(1);
        auto* undo = m_form->findChild<QAction*>(QStringLiteral("N2"));
        QVERIFY(undo);
        QCOMPARE(undo->text(), QStringLiteral("Отменить переименование"));
        const auto menuOffers = [&](TFileListBox* list) {
            Q_EMIT list->customContextMenuRequested(QPoint(5, 5));
            const bool enabled = undo->isEnabled();
            PopupMenu1(*m_form)->hide();
            return enabled;
        };
        QVERIFY(!menuOffers(FileListBox2(*m_form)));
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        BitBtn2(*m_form)->click();
        QVERIFY(menuOffers(FileListBox2(*m_form)));
        QVERIFY(menuOffers(FileListBox1(*m_form)));
        DirectoryListBox1(*m_form)->SetFolder(m_tmp->path().toStdString() + "/other");
        QVERIFY(!menuOffers(FileListBox1(*m_form)));
        // The status line offers the undo where there is one: on the page that shows it.
        QCOMPARE(StatusText(*m_form), QStringLiteral("Переименовано 2 из 2 · Ctrl+Z — отменить"));
        TN1(*m_form)->setCurrentIndex(0);
        // About the first page's folder now, which is empty: no stale count of the other page.
        QCOMPARE(StatusText(*m_form), QStringLiteral("Файлов нет"));
        TN1(*m_form)->setCurrentIndex(1);

        m_dialogs.answers = {mrYes};
        QVERIFY(menuOffers(FileListBox2(*m_form)));
        undo->trigger();
        QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackQuestionText(WalkKind::Undo, 2, m_folder + "/")});
        QCOMPARE(FileNames(m_folder), (Names{"a.doc", "b.doc"}));
        QVERIFY(!menuOffers(FileListBox2(*m_form)));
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
        m_form->SetRenameDialogs(nullptr);
        MakeFiles(m_folder, {"a.doc", "b.txt"});
        Open(1);
        EditExt(*m_form)->setText(QString());
        DialogAnswer::Seen seen;
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            DialogAnswer::Key(d, Qt::Key(key));
        });

        BitBtn2(*m_form)->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Caption, QStringLiteral("Confirm"));
        QCOMPARE(seen.Text, RemoveQuestion());
        QCOMPARE(seen.Buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(FileNames(m_folder), after);
        QCOMPARE(Sorted(Rows(FileListBox2(*m_form))), after);
    }

    // The status line counts up to the file asked about, and then tells the outcome.
    void realConflict_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QString>("status");
        QTest::newRow("Enter is Yes") << "enter" << Names{"a.txt", "b.txt", "c.txt"}
                                      << "Переименовано 2 из 3, пропущено 1 · Ctrl+Z — отменить";
        QTest::newRow("Alt+A is Abort") << "abort" << Names{"a.txt", "b.txt", "c.doc"}
                                        << "Прервано: переименовано 1 из 3, пропущено 1 · Ctrl+Z — отменить";
        QTest::newRow("close box skips") << "close" << Names{"a.txt", "b.txt", "c.txt"}
                                         << "Переименовано 2 из 3, пропущено 1 · Ctrl+Z — отменить";
    }

    void realConflict()
    {
        QFETCH(QString, answer);
        QFETCH(Names, after);
        QFETCH(QString, status);
        m_form->SetRenameDialogs(nullptr);
        MakeFiles(m_folder, {"a.doc", "b.txt", "c.doc"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        DialogAnswer::Seen seen;
        QString statusAsked;
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            statusAsked = StatusText(*m_form);
            if (answer == "enter")
                DialogAnswer::Key(d, Qt::Key_Return);
            else if (answer == "abort")
                DialogAnswer::Key(d, Qt::Key_A, Qt::AltModifier);
            else
                DialogAnswer::CloseBox(d);
        });

        BitBtn2(*m_form)->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Caption, QStringLiteral("Error"));
        QCOMPARE(seen.Text, ExistsQuestion("b.txt"));
        QCOMPARE(seen.Buttons, (QStringList{"&Yes", "&Abort"}));
        QCOMPARE(FileNames(m_folder), after);
        QCOMPARE(Sorted(Rows(FileListBox2(*m_form))), after);
        QCOMPARE(statusAsked, QStringLiteral("Переименовано 1 из 3 · Esc — остановить"));
        QCOMPARE(StatusText(*m_form), status);
    }

    // A folder bearing the new name: the real plain message, closed with Enter.
    void realPlainMessage()
    {
        m_form->SetRenameDialogs(nullptr);
        MakeFiles(m_folder, {"x.doc"});
        MakeFolder(m_folder, "x.txt");
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        DialogAnswer::Seen seen;
        DialogAnswer::Next([&](QDialog* d) {
            seen = DialogAnswer::Look(d);
            DialogAnswer::Key(d, Qt::Key_Return);
        });

        BitBtn2(*m_form)->click();

        QVERIFY(seen.Shown);
        QCOMPARE(seen.Text, QStringLiteral("Проблема с файлом : \"%1/x.doc\"").arg(QString::fromStdString(m_folder)));
        QCOMPARE(seen.Buttons, QStringList{"OK"});
        QVERIFY(seen.Icon.isNull());
        QCOMPARE(FileNames(m_folder), Names{"x.doc"});
    }

    // Another folder opened while the walk runs: only the walk's own files change.
    void folderChangeDuringWalk()
    {
        const int count = 3000;
        Names names;
        for (int i = 0; i < count; ++i)
            names.push_back((i % 2 ? "файл " : "file ") + std::to_string(i) + ".txt");
        MakeFiles(m_folder, names);
        const std::string other = m_tmp->path().toStdString() + "/other";
        MakeFolder(m_tmp->path().toStdString(), "other");
        for (int i = 0; i < 10; ++i)
            MakeFile(other, names[std::size_t(i)]);
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        bool changed = false;
        QTimer::singleShot(0, m_form.get(), [&] {
            DirectoryListBox1(*m_form)->SetFolder(other);
            changed = true;
        });

        BitBtn1(*m_form)->click();

        QVERIFY(changed);
        const Names inFolder = FileNames(m_folder);
        QCOMPARE(int(inFolder.size()), count);
        for (const auto& name : inFolder)
            QVERIFY2(name.find("file") == std::string::npos && name.find("файл") == std::string::npos,
                     name.c_str());
        QCOMPARE(FileNames(other), Sorted(Names(names.begin(), names.begin() + 10)));
        QCOMPARE(Sorted(Rows(FileListBox1(*m_form))), FileNames(other));
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // Closing while the walk runs: the walk stops, then the window closes.
    void closeDuringWalk()
    {
        const int count = 3000;
        for (int i = 0; i < count; ++i)
            MakeFile(m_folder, "file " + std::to_string(i) + ".txt");
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        bool visibleAtRequest = false;
        QTimer::singleShot(0, m_form.get(), [&] {
            visibleAtRequest = m_form->isVisible();
            m_form->close();
        });

        BitBtn1(*m_form)->click();

        QVERIFY(visibleAtRequest);
        QVERIFY(!m_form->isVisible());
        const Names inFolder = FileNames(m_folder);
        QCOMPARE(int(inFolder.size()), count);
        const auto renamed = std::count_if(inFolder.begin(), inFolder.end(),
                                           [](const std::string& n) { return n.rfind("FILE", 0) == 0; });
        QVERIFY2(renamed < count, qPrintable(QString::number(renamed)));
    }

    // A right click highlights the row under the pointer before the menu
    // opens, and the menu's command renames that file; below the last row
    // nothing is highlighted and the command cannot be chosen.
    void rightClickMenu_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("highlightedBefore");
        QTest::addColumn<int>("clickedRow"); // -1: below the last row
        QTest::addColumn<Names>("after");
        QTest::newRow("case, no row highlighted") << 0 << -1 << 3 << Names{"A.TXT", "B.TXT", "C.TXT", "d.txt"};
        QTest::newRow("case, another row highlighted") << 0 << 0 << 2 << Names{"A.TXT", "B.TXT", "D.TXT", "c.txt"};
        QTest::newRow("case, below the last row") << 0 << 1 << -1 << Names{"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
        QTest::newRow("extension removed, no row highlighted") << 1 << -1 << 3 << Names{"A.TXT", "B.TXT", "C.TXT", "D"};
        QTest::newRow("extension removed, another row highlighted")
            << 1 << 0 << 2 << Names{"A.TXT", "B.TXT", "C", "D.TXT"};
        QTest::newRow("extension removed, below the last row")
            << 1 << 1 << -1 << Names{"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
    }

    void rightClickMenu()
    {
        QFETCH(int, page);
        QFETCH(int, highlightedBefore);
        QFETCH(int, clickedRow);
        QFETCH(Names, after);
        const Names before{"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
        MakeFiles(m_folder, before);
        Open(page);
        RadioGroup1(*m_form)->SetItemIndex(0);
        EditExt(*m_form)->setText(QString());
        TFileListBox* list = List(page);
        if (highlightedBefore >= 0)
            list->SetItemIndex(highlightedBefore);

        const QRect last = list->visualRect(list->model()->index(3, 0));
        const QPoint at = clickedRow >= 0 ? list->visualRect(list->model()->index(clickedRow, 0)).center()
                                          : QPoint(last.center().x(), last.bottom() + 20);
        ClickThroughWindow(list->viewport(), at, Qt::RightButton);

        QTRY_VERIFY(PopupMenu1(*m_form)->isVisible());
        QCOMPARE(list->ItemIndex(), clickedRow);
        QCOMPARE(N1(*m_form)->isEnabled(), clickedRow >= 0);
        QTest::mouseClick(PopupMenu1(*m_form), Qt::LeftButton, {},
                          PopupMenu1(*m_form)->actionGeometry(N1(*m_form)).center());
        if (PopupMenu1(*m_form)->isVisible())
            PopupMenu1(*m_form)->close();
        QTRY_VERIFY(!PopupMenu1(*m_form)->isVisible());

        QCOMPARE(FileNames(m_folder), Sorted(after));
        QVERIFY(m_dialogs.calls.isEmpty());
    }

    // "?" and "*" in a name from the disk are characters, not patterns; a
    // "*" typed as the new extension still finds every file itself.
    void wildcardsInNames_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<Names>("after");
        QTest::addColumn<QStringList>("conflicts");
        // what1.txt finds itself, and only itself.
        QTest::newRow("txt") << "txt" << Names{"wh*.txt", "what1.txt", "what?.txt"}
                             << QStringList{ExistsQuestion("what1.txt")};
        QTest::newRow("star") << "*" << Names{"wh*.doc", "what1.txt", "what?.doc"}
                              << QStringList{ExistsQuestion("wh*.*"), ExistsQuestion("what1.*"),
                                             ExistsQuestion("what?.*")};
    }

    void wildcardsInNames()
    {
        QFETCH(QString, ext);
        QFETCH(Names, after);
        QFETCH(QStringList, conflicts);
        MakeFiles(m_folder, {"what?.doc", "what1.txt", "wh*.doc"});
        Open(1);
        EditExt(*m_form)->setText(ext);
        m_dialogs.answers = QList<int>(conflicts.size(), mrYes);

        BitBtn2(*m_form)->click();

        QCOMPARE(FileNames(m_folder), after);
        QStringList texts = m_dialogs.Texts();
        texts.sort();
        conflicts.sort();
        QCOMPARE(texts, conflicts);
    }

    // Clicks and keys during a long walk do nothing, neither then nor after it.
    void inputDuringWalkIsDropped()
    {
        const int count = 30000;
        MakeFiles(m_folder, Numbered(count, ".doc"));
        Open(0);
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        EditExt(*m_form)->setFocus();
        QTRY_VERIFY(EditExt(*m_form)->hasFocus());
        int sent = 0;
        bool busyCursor = true;
        QTimer burst;
        connect(&burst, &QTimer::timeout, m_form.get(), [&] {
            // Runs only inside the walk: the test waits in the click meanwhile.
            if (sent >= 12)
                return;
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyCursor = busyCursor && cursor && cursor->shape() == Qt::WaitCursor;
            switch (sent % 4) {
            case 0:
                QueueClick(BitBtn2(*m_form), BitBtn2(*m_form)->rect().center());
                break;
            case 1:
                QueueKey(Qt::Key_X, QStringLiteral("x"));
                break;
            case 2:
                QueueClick(TN1(*m_form)->tabBar(), TN1(*m_form)->tabBar()->tabRect(0).center());
                break;
            case 3:
                QueueKey(Qt::Key_Tab, QStringLiteral("\t"));
                break;
            }
            ++sent;
        });
        burst.start(5);
        QSignalSpy walkedFills(FileListBox2(*m_form), &TFileListBox::filled);
        QSignalSpy otherFills(FileListBox1(*m_form), &TFileListBox::filled);

        BitBtn2(*m_form)->click();
        const int sentDuringWalk = sent;
        // No refill while the walk ran; the walk's own at its end.
        QCOMPARE(walkedFills.count(), 1);
        QCOMPARE(otherFills.count(), 0);
        burst.stop();
        // Whatever is still queued would be carried out now.
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();

        QVERIFY2(sentDuringWalk >= 8, qPrintable(QString::number(sentDuringWalk)));
        QVERIFY(busyCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(FileNames(m_folder), Numbered(count, ".txt"));
        QVERIFY2(m_dialogs.calls.isEmpty(), qPrintable(m_dialogs.Texts().value(0)));
        QCOMPARE(TN1(*m_form)->currentIndex(), 1);
        QCOMPARE(EditExt(*m_form)->text(), QStringLiteral("txt"));
        QVERIFY(EditExt(*m_form)->hasFocus());
        // Input after the walk is carried out again.
        QTest::keyClick(m_form->windowHandle(), Qt::Key_X);
        QCOMPARE(EditExt(*m_form)->text(), QStringLiteral("txtx"));
    }

    // Escape stops the walk after the file at hand: the files before it are
    // renamed, none after, and the list shows the disk. The status line counts
    // the files before the highlighted one, and tells how far the walk got.
    void escapeStopsWalk()
    {
        const int count = 20000;
        MakeFiles(m_folder, Numbered(count, ".doc"));
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        bool pressed = false;
        QString statusShown, statusExpected;
        QTimer poll;
        connect(&poll, &QTimer::timeout, m_form.get(), [&] {
            if (!pressed && FileListBox1(*m_form)->ItemIndex() >= 100) {
                pressed = true;
                statusShown = StatusText(*m_form);
                statusExpected = "Переименовано " + GroupedNumber(FileListBox1(*m_form)->ItemIndex())
                    + Spaced(" из 20_000 · Esc — остановить");
                QueueKey(Qt::Key_Escape, QStringLiteral("\x1b"));
            }
        });
        poll.start(1);

        BitBtn1(*m_form)->click();
        poll.stop();

        QVERIFY(pressed);
        const Names inFolder = FileNames(m_folder);
        const auto renamed = std::count_if(inFolder.begin(), inFolder.end(),
                                           [](const std::string& n) { return n[0] == 'F'; });
        QVERIFY2(renamed >= 100 && renamed < count, qPrintable(QString::number(renamed)));
        Names expected = Numbered(count, ".doc");
        for (std::size_t i = 0; i < std::size_t(renamed); ++i)
            expected[i] = ApplyCaseForTest(expected[i]);
        QCOMPARE(inFolder, Sorted(expected));
        QCOMPARE(Sorted(Rows(FileListBox1(*m_form))), inFolder);
        QCOMPARE(FileListBox1(*m_form)->ItemIndex(), -1);
        QVERIFY(m_dialogs.calls.isEmpty());
        QCOMPARE(statusShown, statusExpected);
        QCOMPARE(StatusText(*m_form),
                 "Прервано: переименовано " + GroupedNumber(renamed) + Spaced(" из 20_000 · Ctrl+Z — отменить"));
    }

    // Escape stops an undo after the current file, as it stops a walk; the
    // next Ctrl+Z goes on with the rest.
    void escapeStopsUndo()
    {
        const int count = 20000;
        MakeFiles(m_folder, Numbered(count, ".doc"));
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        BitBtn1(*m_form)->click();
        m_dialogs.answers = {mrYes};
        bool pressed = false;
        QString statusShown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, m_form.get(), [&] {
            if (!pressed && FileListBox1(*m_form)->ItemIndex() >= 100) {
                pressed = true;
                statusShown = StatusText(*m_form);
                QueueKey(Qt::Key_Escape, QStringLiteral("\x1b"));
            }
        });
        poll.start(1);

        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        poll.stop();

        QVERIFY(pressed);
        const Names inFolder = FileNames(m_folder);
        const auto back = std::count_if(inFolder.begin(), inFolder.end(),
                                        [](const std::string& n) { return n[0] == 'f'; });
        QVERIFY2(back >= 100 && back < count, qPrintable(QString::number(back)));
        QVERIFY2(statusShown.startsWith(QStringLiteral("Отменено "))
                     && statusShown.endsWith(Spaced(" из 20_000 · Esc — остановить")),
                 qPrintable(statusShown));
        QCOMPARE(StatusText(*m_form), "Прервано: отменено " + GroupedNumber(back)
                                              + Spaced(" из 20_000 · Ctrl+Z — отменить · Ctrl+Shift+Z — повторить"));

        m_dialogs.answers = {mrYes};
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_dialogs.calls.last().text, TakeBackQuestionText(WalkKind::Undo, count - back, m_folder + "/"));
        QCOMPARE(FileNames(m_folder), Numbered(count, ".doc"));
    }

    // The command line, run as a user runs it: no display, the test's history.
    static int RunCommandLine(const QStringList& arguments, QByteArray* out = nullptr, QByteArray* err = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVALO_BINARY), arguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // One history for both: Ctrl+Z takes back a command given on the command
    // line, and --undo one made in the window; each front end then offers
    // the redo.
    void commandLineSharesTheHistory_data()
    {
        QTest::addColumn<bool>("windowFirst");
        QTest::newRow("command line's command, window's undo") << false;
        QTest::newRow("window's command, command line's undo") << true;
    }

    void commandLineSharesTheHistory()
    {
        QFETCH(bool, windowFirst);
        // In the order of their bytes, as FileNames gives them; "C.DOC" is upper case already.
        const Names before{"C.DOC", "a.doc", "Б.doc"};
        const Names upper{"A.DOC", "C.DOC", "Б.DOC"};
        MakeFiles(m_folder, before);
        Open(0);
        const QString folder = QString::fromStdString(m_folder);
        QByteArray out;
        if (windowFirst) {
            RadioGroup1(*m_form)->SetItemIndex(1);
            BitBtn1(*m_form)->click();
            QCOMPARE(FileNames(m_folder), upper);
            QCOMPARE(RunCommandLine({"--undo", folder}, &out), 0);
            QCOMPARE(QString::fromUtf8(out), QStringLiteral("Отменено 2 из 2\n"));
            QCOMPARE(FileNames(m_folder), before);
            // The window's list follows the folder; its redo is the command line's undo.
            QTRY_COMPARE(Sorted(Rows(FileListBox1(*m_form))), before);
            m_dialogs.answers = {mrYes};
            QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackQuestionText(WalkKind::Redo, 2, m_folder + "/")});
            QCOMPARE(FileNames(m_folder), upper);
        } else {
            QCOMPARE(RunCommandLine({"--upper", folder}, &out), 0);
            QCOMPARE(QString::fromUtf8(out), QStringLiteral("Переименовано 2 из 3 · 1 уже так\n"));
            QCOMPARE(FileNames(m_folder), upper);
            QTRY_COMPARE(Sorted(Rows(FileListBox1(*m_form))), upper);
            m_dialogs.answers = {mrYes};
            QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackQuestionText(WalkKind::Undo, 2, m_folder + "/")});
            QCOMPARE(FileNames(m_folder), before);
            QCOMPARE(RunCommandLine({"--redo", folder}, &out), 0);
            QCOMPARE(FileNames(m_folder), upper);
        }
    }

    // The plan's lock holds across both: an undo on the command line while
    // the window's walk runs in that folder does nothing and says so.
    void commandLineUndoWhileTheWindowWalks()
    {
        const int count = 3000;
        MakeFiles(m_folder, Numbered(count, ".doc"));
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        BitBtn1(*m_form)->click();
        RadioGroup1(*m_form)->SetItemIndex(0);
        int exit = -2;
        QByteArray err;
        Names during;
        QTimer poll;
        connect(&poll, &QTimer::timeout, m_form.get(), [&] {
            if (exit == -2 && FileListBox1(*m_form)->ItemIndex() >= 100) {
                exit = RunCommandLine({"--undo", QString::fromStdString(m_folder)}, nullptr, &err);
                during = FileNames(m_folder);
            }
        });
        poll.start(1);
        BitBtn1(*m_form)->click();
        poll.stop();
        QCOMPARE(exit, 1);
        QCOMPARE(QString::fromUtf8(err).trimmed(),
                 TakeBackBusyText(WalkKind::Undo, m_folder + "/").replace(QLatin1Char('\n'), QLatin1Char(' ')));
        // Nothing was taken back meanwhile: the walk's names only.
        for (const std::string& name : during)
            QVERIFY2(name.find(".doc") != std::string::npos || name.find(".DOC") != std::string::npos, name.c_str());
        QCOMPARE(FileNames(m_folder), Numbered(count, ".doc"));
    }

    // And the other way round: the window's undo while a command line's walk
    // runs in the folder (held still meanwhile) does nothing and says so.
    void windowUndoWhileTheCommandLineWalks()
    {
        const int count = 30000;
        MakeFiles(m_folder, Numbered(count, ".doc"));
        Open(0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVALO_BINARY), {"--upper", QString::fromStdString(m_folder)});
        QVERIFY(p.waitForStarted());
        const auto renamedSoFar = [&] {
            const Names names = FileNames(m_folder);
            return std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == 'F'; });
        };
        // Looked at without a pause: the walk itself takes a fraction of a second.
        QDeadlineTimer deadline(20000);
        while (renamedSoFar() == 0 && !deadline.hasExpired() && p.state() == QProcess::Running)
            ;
        ::kill(static_cast<pid_t>(p.processId()), SIGSTOP);
        const Names held = FileNames(m_folder);
        m_dialogs.answers = {mrYes};
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        const Names after = FileNames(m_folder);
        ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
        QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackBusyText(WalkKind::Undo, m_folder + "/")});
        QCOMPARE(after, held);
        QVERIFY(held != Numbered(count, ".doc"));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // Once it has ended, the window takes it back.
        m_dialogs = ScriptedDialogs();
        m_dialogs.answers = {mrYes};
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_dialogs.Texts(), QStringList{TakeBackQuestionText(WalkKind::Undo, count, m_folder + "/")});
        QCOMPARE(FileNames(m_folder), Numbered(count, ".doc"));
    }

    // Escape stops a walk also while its messages come: answering one of them
    // with Escape, or pressing it between two, ends the walk after the file at hand.
    void escapeStopsWalkInItsMessages_data()
    {
        QTest::addColumn<bool>("between");
        QTest::newRow("answered in a message") << false;
        QTest::newRow("pressed between messages") << true;
    }

    void escapeStopsWalkInItsMessages()
    {
        QFETCH(bool, between);
        const int count = 50;
        const Names names = Numbered(count, ".doc");
        MakeFiles(m_folder, names);
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(1);
        // Every listed file goes before the walk: one message for each.
        for (const std::string& name : names)
            QCOMPARE(::unlink((m_folder + "/" + name).c_str()), 0);
        m_form->SetRenameDialogs(nullptr);
        int shown = 0;
        QPointer<QTimer> waiting;
        std::function<void(QDialog*)> answer = [&](QDialog* d) {
            ++shown;
            if (shown < count)
                waiting = DialogAnswer::Next(answer);
            if (shown != 3) {
                DialogAnswer::Key(d, Qt::Key_Return);
            } else if (between) {
                // Pressed in the window after this message has gone, and
                // still on its way when the next one shows.
                m_onShow.run = [this] { QueueKey(Qt::Key_Escape, QStringLiteral("\x1b")); };
                qApp->installEventFilter(&m_onShow);
                DialogAnswer::Key(d, Qt::Key_Return);
            } else {
                DialogAnswer::Key(d, Qt::Key_Escape);
            }
        };
        waiting = DialogAnswer::Next(answer);

        BitBtn1(*m_form)->click();
        // The answer to a message that did not come must not answer another test's.
        DialogAnswer::Cancel(waiting);

        qApp->removeEventFilter(&m_onShow);
        QVERIFY2(shown >= 3 && shown <= (between ? 4 : 3), qPrintable(QString::number(shown)));
        QCOMPARE(StatusText(*m_form),
                 QStringLiteral("Прервано: переименовано 0 из %1, не удалось %2").arg(count).arg(shown));
    }

    // The other page lists the walk's new names when it is opened, and its own walk finds them.
    void otherPageAfterWalk()
    {
        MakeFiles(m_folder, {"A.DOC", "B.DOC", "Отчёт.DOC"});
        Open(1);
        Open(0);
        RadioGroup1(*m_form)->SetItemIndex(0);

        BitBtn1(*m_form)->click();
        TN1(*m_form)->setCurrentIndex(1);

        const Names lowered{"a.doc", "b.doc", "отчёт.doc"};
        QTRY_COMPARE_WITH_TIMEOUT(Rows(FileListBox2(*m_form)), lowered, 1500);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        BitBtn2(*m_form)->click();
        QCOMPARE(FileNames(m_folder), (Names{"a.txt", "b.txt", "отчёт.txt"}));
        QVERIFY2(m_dialogs.calls.isEmpty(), qPrintable(m_dialogs.Texts().value(0)));
    }

    // Another program creates, renames and deletes files: the list follows
    // within a second in a few refills, keeps the highlighted file, the rows
    // in view and the focus.
    void outsideChanges()
    {
        MakeFiles(m_folder, Numbered(400, ".doc"));
        Open(1);
        TFileListBox* list = FileListBox2(*m_form);
        list->SetItemIndex(300);
        list->scrollTo(list->model()->index(290, 0), QAbstractItemView::PositionAtTop);
        const std::string top = list->Item(list->indexAt(QPoint(0, 0)).row());
        EditExt(*m_form)->setFocus();
        QTRY_VERIFY(EditExt(*m_form)->hasFocus());
        QSignalSpy fills(list, &TFileListBox::filled);

        // Before the rows in view: 500 new names and one gone, one renamed.
        QProcess shell;
        shell.setWorkingDirectory(QString::fromStdString(m_folder));
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("seq -f 'e%04g.doc' 500 | xargs touch && rm f00003.doc && mv f00004.doc g.doc")});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(Sorted(Rows(list)), FileNames(m_folder), 1500);
        QCOMPARE(list->Count(), 899);
        QVERIFY2(fills.count() <= 3, qPrintable(QString::number(fills.count())));
        QCOMPARE(Highlighted(list), std::string("f00300.doc"));
        QCOMPARE(list->Item(list->indexAt(QPoint(0, 0)).row()), top);
        QVERIFY(EditExt(*m_form)->hasFocus());

        // The highlighted file renamed away: nothing stays highlighted.
        QVERIFY(QProcess::execute(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("mv '%1/f00300.doc' '%1/zz.doc'")
                                                         .arg(QString::fromStdString(m_folder))}) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(Sorted(Rows(list)), FileNames(m_folder), 1500);
        QCOMPARE(list->ItemIndex(), -1);
        QVERIFY(EditExt(*m_form)->hasFocus());
    }

    // The walked list is read once at the walk's end, a change made during
    // the walk included, and follows the disk again afterwards.
    void walkedListFollowsAfterwards_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("case walk") << 0;
        QTest::newRow("extension walk") << 1;
    }

    void walkedListFollowsAfterwards()
    {
        QFETCH(int, page);
        MakeFiles(m_folder, Numbered(3000, ".doc"));
        Open(page);
        RadioGroup1(*m_form)->SetItemIndex(0);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        bool madeDuring = false;
        QTimer::singleShot(0, m_form.get(), [&] {
            MakeFile(m_folder, "during.doc");
            madeDuring = true;
        });

        (page == 0 ? BitBtn1(*m_form) : BitBtn2(*m_form))->click();
        QVERIFY(madeDuring);
        const Names afterWalk = FileNames(m_folder);
        QVERIFY(std::count(afterWalk.begin(), afterWalk.end(), "during.doc") == 1);
        QCOMPARE(Sorted(Rows(List(page))), afterWalk);
        // The walk's own renames cause no second read of the list.
        QSignalSpy fills(List(page), &TFileListBox::filled);
        QVERIFY(!fills.wait(3 * TFileListBox::FollowDelayMs));

        QVERIFY(QProcess::execute(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("touch '%1/after.doc' && rm '%1/during.doc'")
                                                             .arg(QString::fromStdString(m_folder))}) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(Sorted(Rows(List(page))), FileNames(m_folder), 1500);
    }

    // Whenever a dialog about a file opens, that file's row is highlighted and in view.
    void dialogShowsItsRow()
    {
        m_form->SetRenameDialogs(nullptr);
        MakeFiles(m_folder, Numbered(3000, ".doc"));
        MakeFiles(m_folder, {"f01500.txt", "f02500.txt"});
        Open(1);
        EditExt(*m_form)->setText(QStringLiteral("txt"));
        TFileListBox* list = FileListBox2(*m_form);
        QStringList seen;
        bool arrowOverDialog = true;
        std::function<void(QDialog*)> answer = [&](QDialog* d) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            arrowOverDialog = arrowOverDialog && cursor && cursor->shape() == Qt::ArrowCursor;
            const int row = list->ItemIndex();
            seen << DialogAnswer::Look(d).Text + " | "
                        + QString::fromStdString(Highlighted(list)) + (row >= 0 && RowInView(list, row) ? "" : " (hidden)");
            DialogAnswer::Next(answer);
            DialogAnswer::Key(d, Qt::Key_Return);
        };
        DialogAnswer::Next(answer);

        BitBtn2(*m_form)->click();

        QCOMPARE(seen, (QStringList{ExistsQuestion("f01500.txt") + " | f01500.doc",
                                   ExistsQuestion("f01500.txt") + " | f01500.txt",
                                   ExistsQuestion("f02500.txt") + " | f02500.doc",
                                   ExistsQuestion("f02500.txt") + " | f02500.txt"}));
        // The dialogs take input, so the pointer over them is no wait cursor.
        QVERIFY(arrowOverDialog);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Closing at other times is not held back.
    void closeWithoutWalk()
    {
        m_form->close();
        QVERIFY(!m_form->isVisible());
    }
};

QTEST_MAIN(tst_renamewindow)
#include "tst_renamewindow.moc"
