// Folders and files dropped onto the main window from a file manager
// (text/uri-list with file:// addresses): the folder opens on the page
// showing, a file opens its folder with the file highlighted; names keep
// their exact bytes.
#include "main_window/FolderDrop.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "platform/ProgramInfo.h"
#include "tests/gui/DialogAnswer.h"
#include "tests/main_window/FormControls.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/renaming/TestFolder.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "Папка" and "файл.txt" in Windows-1251: no UTF-8.
const QByteArray Cp1251Folder("\xCF\xE0\xEF\xEA\xE0");
// The escape \xEB ends at the dot, which is no hex digit, so ".txt" follows as plain ASCII.
const QByteArray Cp1251File("\xF4\xE0\xE9\xEB.txt");

// A drag's data as a file manager gives it: "%ROOT%" stands for the
// fixture's folder, percent-encoded as a file manager writes it.
std::unique_ptr<QMimeData> DragData(const QByteArray& format, QByteArray data, const QByteArray& root)
{
    // The root is encoded from its raw bytes with the slashes left alone, so "/tmp/a b" becomes
    // "/tmp/a%20b". The rest of data is already written as an address and is not encoded again.
    data.replace("%ROOT%", root.toPercentEncoding("/"));
    auto mime = std::make_unique<QMimeData>();
    // Set as raw bytes rather than as QUrl objects, so escapes such as %CF%E0, which form no
    // UTF-8, reach the code under test exactly as written.
    mime->setData(QString::fromLatin1(format), data);
    return mime;
}

// A negative index means no row is highlighted. That gives an empty string, the same value the
// test tables use for "none".
std::string Highlighted(const TFileListBox* list)
{
    return list->ItemIndex() < 0 ? std::string() : list->Item(list->ItemIndex());
}

// Names are compared as bytes. Going through QString would replace bytes that are no UTF-8, and
// two different names could then look equal.
QByteArray Bytes(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

// The folder tree is built once and shared by all tests, while the form is built anew for each
// row. A test may therefore do what it likes with the form, but has to put back what it changes on
// disk. Drags arrive in two ways: Drop sends the events straight to one widget, and
// DropThroughWindow enters at the platform layer, so that Qt also chooses the control under the
// pointer.
class tst_folderdrop : public QObject {
    Q_OBJECT

private:
    // Owns the folder on disk and removes it when the test object is destroyed.
    QTemporaryDir m_tmp;
    QByteArray m_root;   // the fixture's folder
    // Replaced by init and released by cleanup, so no page, mask or focus carries over from one
    // row to the next.
    std::unique_ptr<TForm1> m_form;

    // Page 0 is the first page and any other number the second, so 1 - page names the page a drop
    // must leave alone.
    TDirectoryListBox* Folders(int page) const
    {
        return page == 0 ? DirectoryListBox1(*m_form) : DirectoryListBox2(*m_form);
    }
    TFileListBox* Files(int page) const { return page == 0 ? FileListBox1(*m_form) : FileListBox2(*m_form); }

    // Sends a drag over target as the window passes it on: entered, moved,
    // then (when the drag was taken) dropped. What the drag was taken as;
    // nothing when it was refused.
    static std::optional<Qt::DropAction> Drop(QWidget* target, const QMimeData& data, Qt::DropActions offered)
    {
        // Drag events carry positions in the receiving widget's own coordinates, hence rect() and
        // not geometry().
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return std::nullopt;
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        // The move has to be taken with the same action as the entry. A target that changes its
        // answer between the two counts as refusing.
        if (!move.isAccepted() || move.dropAction() != enter.dropAction())
            return std::nullopt;
        // No button is held any more: letting go of it is what makes the drop.
        QDropEvent drop(at, offered, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        if (!drop.isAccepted())
            return std::nullopt;
        // The action comes from the drop itself, since that is what the source of the drag would
        // act on.
        return drop.dropAction();
    }

    // The same through the window system, at the centre of control: the
    // window finds the control under the pointer itself.
    std::optional<Qt::DropAction> DropThroughWindow(QWidget* control, const QMimeData& data, Qt::DropActions offered)
    {
        // The native window exists because init has shown the form and waited for it.
        QWindow* window = m_form->windowHandle();
        // Here the position is the window's, not the control's, because Qt looks up the child
        // under that point.
        const QPoint at = control->mapTo(m_form.get(), control->rect().center());
        const QPlatformDragQtResponse drag =
            QWindowSystemInterface::handleDrag(window, &data, at, offered, Qt::LeftButton, Qt::NoModifier);
        // A refused drag ends here and no drop is sent, just as a refusal ends the sequence in
        // Drop.
        if (!drag.isAccepted())
            return std::nullopt;
        const QPlatformDropQtResponse drop =
            QWindowSystemInterface::handleDrop(window, &data, at, offered, Qt::NoButton, Qt::NoModifier);
        if (!drop.isAccepted())
            return std::nullopt;
        return drop.acceptedAction();
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitProgramDir();
        // Each row destroys its form, which is the last window open. Without this, Qt could ask
        // the application to quit in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(m_tmp.isValid());
        // The root is kept as file name bytes, so that names with other encodings can be joined to
        // it without conversion.
        m_root = QFile::encodeName(m_tmp.path());
        const std::string root = m_root.toStdString();
        // "closed" is an ordinary folder at this point; drop() takes its permissions away just for
        // the row that needs it.
        for (const char* name : {"start", "plain", "Отчёты 2024", "closed"})
            MakeFolder(root, name);
        // This name is no valid UTF-8, so the tests need a file system that stores names as plain
        // bytes.
        MakeFolder(root, Cp1251Folder.toStdString());
        MakeFiles(root + "/start", {"here.txt"});
        MakeFiles(root + "/plain", {"a.txt", "Отчёт.TXT", "z.doc"});
        MakeFiles(root + "/" + Cp1251Folder.toStdString(), {"b.txt", Cp1251File.toStdString()});
        MakeFiles(root + "/Отчёты 2024", {"x y.txt"});
        // Hidden from the lists; links count as what they lead to.
        MakeFiles(root + "/plain", {".hidden.txt"});
        // The link targets are relative and are resolved from the folder holding the link, so they
        // work wherever the temporary folder lies.
        QCOMPARE(::symlink("plain", (root + "/plain link").c_str()), 0);
        QCOMPARE(::symlink("z.doc", (root + "/plain/z link.doc").c_str()), 0);
    }

    void cleanupTestCase()
    {
        // Runs after the last test, while m_tmp still owns the folder; the folder itself goes when
        // m_tmp is destroyed.
        EmptyFolder(m_root.toStdString());
    }

    void init()
    {
        // Both pages start on /start, which later checks use as the sign that a page has not
        // moved.
        m_form = std::make_unique<TForm1>(m_root.toStdString() + "/start");
        m_form->show();
        // The tests that go through the window system need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        // QtTest calls this after a failed row too, so the next init does not meet an old form.
        m_form.reset();
    }

    // The address alone, no window.
    void droppedPath_data()
    {
        // The list is given as raw bytes. path is compared in the taken rows alone; the refused
        // rows leave it empty.
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("path");

        QTest::newRow("folder") << QByteArray("file:///home/u/plain\r\n") << true << QByteArray("/home/u/plain");
        QTest::newRow("no line end") << QByteArray("file:///home/u/plain") << true << QByteArray("/home/u/plain");
        // The slash at the end is kept in the path at this stage.
        QTest::newRow("trailing slash") << QByteArray("file:///home/u/plain/\r\n") << true
                                        << QByteArray("/home/u/plain/");
        QTest::newRow("space") << QByteArray("file:///home/u/x%20y\r\n") << true << QByteArray("/home/u/x y");
        // Every pair of escapes is one Cyrillic letter in UTF-8: %D0%9F gives "П".
        QTest::newRow("Russian, UTF-8") << QByteArray("file:///%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0\r\n") << true
                                        << QByteArray("/Папка");
        // Each escape stands for one byte, %CF for 0xCF, and the bytes are kept although together
        // they form no UTF-8.
        QTest::newRow("Windows-1251, no UTF-8") << QByteArray("file:///x/%CF%E0%EF%EA%E0/%F4%E0%E9%EB.txt\r\n") << true
                                                << QByteArray("/x/" + Cp1251Folder + "/" + Cp1251File);
        // Decoded once: %25 gives "%", %20 a space, %23 "#" and %3F "?", so "100%25%20%23%3F"
        // becomes "100% #?". The last two must not be read as the start of a fragment or a query.
        QTest::newRow("percent sign, hash, question mark")
            << QByteArray("file:///a/100%25%20%23%3F\r\n") << true << QByteArray("/a/100% #?");
        QTest::newRow("localhost") << QByteArray("file://localhost/home/u/plain\r\n") << true
                                   << QByteArray("/home/u/plain");
        // The host name is read at run time, since it differs from one machine to the next.
        QTest::newRow("this computer")
            << ("file://" + QSysInfo::machineHostName().toUtf8() + "/home/u/plain\r\n") << true
            << QByteArray("/home/u/plain");
        // In text/uri-list a line starting with "#" is a comment, so this list still holds a
        // single address.
        QTest::newRow("comment first") << QByteArray("# from a file manager\r\nfile:///home/u/plain\r\n") << true
                                       << QByteArray("/home/u/plain");
        // Refused: the window shows one folder; any one of several is a guess.
        QTest::newRow("two folders") << QByteArray("file:///home/u/a\r\nfile:///home/u/b\r\n") << false << QByteArray();
        QTest::newRow("two files of one folder") << QByteArray("file:///home/u/a.txt\r\nfile:///home/u/b.txt\r\n")
                                                 << false << QByteArray();
        QTest::newRow("another computer") << QByteArray("file://elsewhere.example.org/home/u/plain\r\n") << false
                                          << QByteArray();
        QTest::newRow("web address") << QByteArray("https://example.org/plain\r\n") << false << QByteArray();
        QTest::newRow("sftp") << QByteArray("sftp://host/home/u/plain\r\n") << false << QByteArray();
        // Without a slash after the scheme there is no absolute path to open.
        QTest::newRow("relative") << QByteArray("file:plain\r\n") << false << QByteArray();
        // A zero byte ends a C string, so system calls would see "/home/u/a" instead of the name
        // that was dropped.
        QTest::newRow("NUL in the path") << QByteArray("file:///home/u/a%00b\r\n") << false << QByteArray();
        QTest::newRow("nothing") << QByteArray("\r\n") << false << QByteArray();
    }

    void droppedPath()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(bool, taken);
        QFETCH(QByteArray, path);
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        const std::optional<std::string> dropped = DroppedPath(data);
        // Compared before the value is read: an empty optional must not be dereferenced.
        QCOMPARE(dropped.has_value(), taken);
        if (taken)
            QCOMPARE(Bytes(*dropped), path);
    }

    // Dropped onto the window: the page showing opens the folder, the other
    // page keeps its own; a drop that cannot be opened is told as a folder
    // named on the command line is, and the page stays where it was.
    void drop_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("opens");         // under the fixture; empty: stays on /start
        QTest::addColumn<QByteArray>("highlighted");   // empty: none
        QTest::addColumn<QString>("message");          // empty: none may come; %1 the fixture
        QTest::addColumn<QString>("note");             // what the status line says first; empty: no note

        // Four rows for each page, eight in all. The same addresses have to act on whichever page
        // is showing.
        for (int page : {0, 1}) {
            const QByteArray p = page == 0 ? "first page, " : "second page, ";
            QTest::newRow(p + "folder") << page << QByteArray("file://%ROOT%/plain\r\n") << QByteArray("/plain")
                                        << QByteArray() << QString() << QString();
            QTest::newRow(p + "file") << page << QByteArray("file://%ROOT%/plain/z.doc\r\n") << QByteArray("/plain")
                                      << QByteArray("z.doc") << QString() << QString();
            QTest::newRow(p + "Windows-1251 folder")
                << page << QByteArray("file://%ROOT%/%CF%E0%EF%EA%E0\r\n") << "/" + Cp1251Folder << QByteArray()
                << QString() << QString();
            QTest::newRow(p + "Windows-1251 file in it")
                << page << QByteArray("file://%ROOT%/%CF%E0%EF%EA%E0/%F4%E0%E9%EB.txt\r\n") << "/" + Cp1251Folder
                << Cp1251File << QString() << QString();
        }
        // The escapes spell "Отчёт" in UTF-8 and the extension is in capitals; the row is
        // highlighted under exactly that name.
        QTest::newRow("Russian file, UTF-8")
            << 0 << QByteArray("file://%ROOT%/plain/%D0%9E%D1%82%D1%87%D1%91%D1%82.TXT\r\n") << QByteArray("/plain")
            << QByteArray("Отчёт.TXT") << QString() << QString();
        // The address ends in a slash, while the folder list is expected to name the folder
        // without one.
        QTest::newRow("Russian folder with a space, UTF-8")
            << 1 << QByteArray("file://%ROOT%/%D0%9E%D1%82%D1%87%D1%91%D1%82%D1%8B%202024/\r\n")
            << QByteArray("/Отчёты 2024") << QByteArray() << QString() << QString();
        QTest::newRow("localhost") << 0 << QByteArray("file://localhost%ROOT%/plain\r\n") << QByteArray("/plain")
                                   << QByteArray() << QString() << QString();
        // The folder does not change here, so the highlighted row is what shows that the drop was
        // carried out.
        QTest::newRow("the folder showing, with a file") << 0 << QByteArray("file://%ROOT%/start/here.txt\r\n")
                                                          << QByteArray("/start") << QByteArray("here.txt") << QString() << QString();
        // Not on the second page's list: its filter lists *.TXT only.
        QTest::newRow("file the filter leaves out")
            << 1 << QByteArray("file://%ROOT%/plain/z.doc\r\n") << QByteArray("/plain") << QByteArray() << QString()
            << QStringLiteral("Файл «z.doc» не показан: его скрывает маска «*.TXT»");
        // drop() looks for this tag to type the mask first, so the text here and there must stay
        // the same.
        QTest::newRow("file the typed mask leaves out")
            << 1 << QByteArray("file://%ROOT%/plain/a.txt\r\n") << QByteArray("/plain") << QByteArray() << QString()
            << QStringLiteral("Файл «a.txt» не показан: его скрывает маска «*.doc»");
        QTest::newRow("hidden file") << 0 << QByteArray("file://%ROOT%/plain/.hidden.txt\r\n") << QByteArray("/plain")
                                     << QByteArray() << QString()
                                     << QStringLiteral("Файл «.hidden.txt» не показан: он скрытый");
        // A link opens as what it leads to, under the name it was dropped by.
        QTest::newRow("folder link") << 0 << QByteArray("file://%ROOT%/plain%20link\r\n") << QByteArray("/plain link")
                                     << QByteArray() << QString() << QString();
        // The link is not resolved: the page is expected to name "/plain link", not "/plain".
        QTest::newRow("file in a folder link") << 1 << QByteArray("file://%ROOT%/plain%20link/z.doc\r\n")
                                               << QByteArray("/plain link") << QByteArray("z.doc") << QString()
                                               << QString();
        QTest::newRow("file link") << 0 << QByteArray("file://%ROOT%/plain/z%20link.doc\r\n") << QByteArray("/plain")
                                   << QByteArray("z link.doc") << QString() << QString();
        QTest::newRow("gone meanwhile") << 0 << QByteArray("file://%ROOT%/gone\r\n") << QByteArray() << QByteArray()
                                        << QStringLiteral("Папка «%1/gone» не найдена.") << QString();
        // The message names the whole path as a folder. The page stays on /start although the
        // folder that held the file exists.
        QTest::newRow("file gone meanwhile")
            << 1 << QByteArray("file://%ROOT%/plain/gone.txt\r\n") << QByteArray() << QByteArray()
            << QStringLiteral("Папка «%1/plain/gone.txt» не найдена.") << QString();
        // This tag too is looked for in drop(), which closes the folder before the drag and opens
        // it again afterwards.
        QTest::newRow("not readable") << 0 << QByteArray("file://%ROOT%/closed\r\n") << QByteArray() << QByteArray()
                                      << QStringLiteral("Папку «%1/closed» не удаётся прочитать: нет доступа.") << QString();
    }

    void drop()
    {
        QFETCH(int, page);
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, opens);
        QFETCH(QByteArray, highlighted);
        QFETCH(QString, message);
        QFETCH(QString, note);
        // The tag is a plain char pointer. Comparing it with a QByteArray compares the text, where
        // two pointers would compare addresses.
        const bool closed = QTest::currentDataTag() == QByteArray("not readable");
        if (closed) {
            // For root the folder would open in spite of its mode, and no message would come.
            if (::geteuid() == 0)
                QSKIP("Permissions do not hold for root");
            QCOMPARE(::chmod((m_root + "/closed").constData(), 0), 0);
        }
        // A failed check returns from the function at once, so the mode is restored by a guard.
        // Otherwise the folder would stay closed for the later rows and for the final cleanup.
        const auto reopen = qScopeGuard([&] {
            if (closed)
                ::chmod((m_root + "/closed").constData(), 0755);
        });
        if (QTest::currentDataTag() == QByteArray("file the filter leaves out"))
        {
            // Picked as the user picks it: Текстовые файлы (*.TXT).
            FilterComboBox2(*m_form)->setCurrentIndex(3);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand.
            Q_EMIT FilterComboBox2(*m_form)->activated(3);
            QCOMPARE(Files(1)->Mask(), std::string("*.TXT"));
        }
        if (QTest::currentDataTag() == QByteArray("file the typed mask leaves out")) {
            EditFExt(*m_form)->setFocus();
            // With the old text selected, typing replaces it. Otherwise "*.doc" would be added to
            // the mask already there.
            EditFExt(*m_form)->selectAll();
            QTest::keyClicks(EditFExt(*m_form), QStringLiteral("*.doc"));
            // The list has taken the mask from the typing alone; no Enter was sent.
            QCOMPARE(Files(1)->Mask(), std::string("*.doc"));
        }
        // Turned after the masks are set and before the drag, because the page showing is the one
        // that takes the drop.
        TN1(*m_form)->setCurrentIndex(page);

        // Shared with the callback by value, so a callback that is still waiting does not refer to
        // a local that is gone.
        const auto seen = std::make_shared<DialogAnswer::Seen>();
        // Set up before the drop, since a modal message runs its own event loop and has to be
        // answered from inside it. Rows that expect no message use the same callback to notice one
        // that comes anyway.
        const QPointer<QTimer> waiting = DialogAnswer::Next([seen](QDialog* dialog) {
            *seen = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Return);
        });
        // In rows without a message the callback is still waiting at the end, and must not answer
        // a dialog of a later row.
        const auto stopWaiting = qScopeGuard([waiting] { DialogAnswer::Cancel(waiting); });
        const std::unique_ptr<QMimeData> data = DragData("text/uri-list", uriList, m_root);
        const std::optional<Qt::DropAction> taken =
            Drop(m_form.get(), *data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        // All three actions were offered and the link was chosen, which tells the file manager to
        // leave its files alone.
        QCOMPARE(taken, std::optional(Qt::LinkAction));

        const QByteArray start = m_root + "/start";
        // An empty opens means the page must stay, so the expected folder is then /start.
        const QByteArray expected = opens.isEmpty() ? start : m_root + opens;
        if (message.isEmpty()) {
            QTRY_COMPARE(Bytes(Folders(page)->Folder()), expected);
            QTRY_COMPARE(Bytes(Highlighted(Files(page))), highlighted);
            // Lets events run a little longer, so that a message arriving late is caught by the
            // next check.
            QTest::qWait(50);
            QVERIFY2(!seen->Shown, qPrintable(seen->Text));
            // Said once: the line is the page's preview again at its next change.
            if (note.isEmpty()) {
                QVERIFY2(!StatusText(*m_form).contains(QStringLiteral("не показан")), qPrintable(StatusText(*m_form)));
            } else {
                QVERIFY2(StatusText(*m_form).startsWith(note), qPrintable(StatusText(*m_form)));
                // Reading the list again refreshes the status line, and the note must be gone
                // after it.
                Files(page)->Reread();
                QVERIFY2(!StatusText(*m_form).contains(QStringLiteral("не показан")), qPrintable(StatusText(*m_form)));
            }
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(seen->Shown, 10000);
            // The table's %1 becomes the fixture's folder, so "«%1/gone»" reads "«/tmp/x/gone»"
            // for a root of /tmp/x.
            QCOMPARE(seen->Text, message.arg(QFile::decodeName(m_root)));
            QCOMPARE(seen->Buttons, QStringList{QStringLiteral("OK")});
        }
        // Checked again for both branches. After a message this is what shows that the page did
        // not move.
        QCOMPARE(Bytes(Folders(page)->Folder()), expected);
        QCOMPARE(Bytes(Files(page)->Directory()), expected);
        QCOMPARE(Bytes(Highlighted(Files(page))), highlighted);
        // The drive selector follows the folder list; the other page stays.
        QCOMPARE(Bytes(Folders(1 - page)->Folder()), start);
        QCOMPARE(Bytes(Files(1 - page)->Directory()), start);
        QCOMPARE(TN1(*m_form)->currentIndex(), page);
    }

    // Drags that are not one local file or folder are refused over the window,
    // as is a drag that offers only to move: taken as a move, the file manager
    // would delete what it moved.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("offered");

        // Kept as an int because the column is one; refused() turns it back into Qt::DropActions.
        const int all = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QTest::newRow("two folders") << QByteArray("text/uri-list")
                                     << QByteArray("file://%ROOT%/plain\r\nfile://%ROOT%/start\r\n") << all;
        QTest::newRow("another computer") << QByteArray("text/uri-list")
                                          << QByteArray("file://elsewhere.example.org%ROOT%/plain\r\n") << all;
        QTest::newRow("web address") << QByteArray("text/uri-list") << QByteArray("https://example.org/\r\n") << all;
        // The path is right but the format is plain text, so this row shows that the format
        // decides.
        QTest::newRow("text naming a folder") << QByteArray("text/plain") << QByteArray("%ROOT%/plain") << all;
        QTest::newRow("move only") << QByteArray("text/uri-list") << QByteArray("file://%ROOT%/plain\r\n")
                                   << int(Qt::MoveAction);
        // The one row that must succeed. It shows that the refusals above come from their data and
        // not from a window that takes nothing.
        QTest::newRow("copy only, taken") << QByteArray("text/uri-list") << QByteArray("file://%ROOT%/plain\r\n")
                                          << int(Qt::CopyAction);
    }

    void refused()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, data);
        QFETCH(int, offered);
        const bool taken = QTest::currentDataTag() == QByteArray("copy only, taken");
        const std::unique_ptr<QMimeData> mime = DragData(format, data, m_root);
        const std::optional<Qt::DropAction> action = Drop(m_form.get(), *mime, Qt::DropActions(offered));
        QCOMPARE(action, taken ? std::optional(Qt::CopyAction) : std::nullopt);
        const QByteArray expected = taken ? m_root + "/plain" : m_root + "/start";
        // For a refused drag this holds at once, as the page is already on /start. The wait and
        // the second comparison below are what would catch a late change.
        QTRY_COMPARE(Bytes(Folders(0)->Folder()), expected);
        QTest::qWait(50);
        QCOMPARE(Bytes(Folders(0)->Folder()), expected);
        QCOMPARE(Bytes(Folders(1)->Folder()), m_root + "/start");
    }

    // Through the window system, over the controls of both pages: the text
    // fields take a folder's drag for the window and keep their text; a drag
    // of text still goes into the field.
    void overControls_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        for (const char* name : {"FileListBox1", "DirectoryListBox1", "DriveComboBox1", "RadioGroup1", "BitBtn1"})
            QTest::newRow(name) << 0 << QString::fromLatin1(name);
        for (const char* name : {"FileListBox2", "EditFExt", "EditExt", "FilterComboBox2", "BitBtn2"})
            QTest::newRow(name) << 1 << QString::fromLatin1(name);
    }

    void overControls()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        TN1(*m_form)->setCurrentIndex(page);
        // Found by object name, so the names in the table must be those the form gives its
        // controls.
        auto* target = m_form->findChild<QWidget*>(control);
        // The control must be showing: the window is asked by position, and a hidden one would
        // leave its place to something else.
        QVERIFY(target && target->isVisible());
        const QString maskBefore = EditFExt(*m_form)->text();
        const QString extBefore = EditExt(*m_form)->text();

        const std::unique_ptr<QMimeData> folder =
            DragData("text/uri-list", "file://%ROOT%/%CF%E0%EF%EA%E0/%F4%E0%E9%EB.txt\r\n", m_root);
        // A QLineEdit takes plain text from a drag. With this text present, the unchanged fields
        // below show that the window took the drag instead.
        folder->setText(QStringLiteral("file://") + QFile::decodeName(m_root)); // as file managers add it
        QCOMPARE(DropThroughWindow(target, *folder, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
                 std::optional(Qt::LinkAction));
        QTRY_COMPARE(Bytes(Folders(page)->Folder()), m_root + "/" + Cp1251Folder);
        QTRY_COMPARE(Bytes(Highlighted(Files(page))), Cp1251File);
        QCOMPARE(EditFExt(*m_form)->text(), maskBefore);
        QCOMPARE(EditExt(*m_form)->text(), extBefore);
        QCOMPARE(Bytes(Folders(1 - page)->Folder()), m_root + "/start");
    }

    void textIntoField()
    {
        TN1(*m_form)->setCurrentIndex(1);
        QLineEdit* edit = EditExt(*m_form);
        edit->clear();
        QMimeData text;
        text.setText(QStringLiteral("jpeg"));
        // The choice of action is left to the field; it is enough that the drop was taken.
        QVERIFY(DropThroughWindow(edit, text, Qt::CopyAction | Qt::MoveAction).has_value());
        QTRY_COMPARE(edit->text(), QStringLiteral("jpeg"));
        QCOMPARE(Bytes(Folders(1)->Folder()), m_root + "/start");
    }

    // A drop while a walk runs is dropped with the rest of the user's input,
    // and is not carried out once the walk ends.
    void duringWalk()
    {
        const std::string folder = m_root.toStdString() + "/walk";
        MakeFolder(m_root.toStdString(), "walk");
        // The tree is shared with the other tests, so the extra folder is removed however this
        // test ends.
        const auto removeWalk = qScopeGuard([&] {
            EmptyFolder(folder);
            ::rmdir(folder.c_str());
        });
        // "A.TXT" cannot become "a.txt", which exists: one message, while the walk runs.
        MakeFiles(folder, {"A.TXT", "a.txt", "B.TXT"});
        ScriptedDialogs dialogs;
        m_form->SetRenameDialogs(&dialogs);
        // Declared after dialogs and therefore run before dialogs is destroyed, so the form does
        // not keep a pointer to a dead object.
        const auto realDialogs = qScopeGuard([&] { m_form->SetRenameDialogs(nullptr); });
        TN1(*m_form)->setCurrentIndex(0);
        DirectoryListBox1(*m_form)->SetFolder(folder);
        RadioGroup1(*m_form)->SetItemIndex(0);

        const std::unique_ptr<QMimeData> data = DragData("text/uri-list", "file://%ROOT%/plain\r\n", m_root);
        // Starts with a value the test does not expect, as does draggedIn below, so the checks
        // fail if the callback never runs.
        std::optional<Qt::DropAction> duringWalk = Qt::IgnoreAction;
        bool draggedIn = true;
        // Called from inside the walk, when it reports the name clash, so the drag arrives while
        // BitBtn1's click is still being handled.
        dialogs.onCall = [&] {
            // The pointer says "no" over the window while the walk runs.
            QWindow* window = m_form->windowHandle();
            const QPoint at = FileListBox1(*m_form)->mapTo(m_form.get(), FileListBox1(*m_form)->rect().center());
            draggedIn = QWindowSystemInterface::handleDrag(window, data.get(), at, Qt::LinkAction, Qt::LeftButton,
                                                           Qt::NoModifier)
                            .isAccepted();
            duringWalk = DropThroughWindow(FileListBox1(*m_form), *data, Qt::LinkAction);
        };
        BitBtn1(*m_form)->click();

        // The single call is the clash of "A.TXT" with "a.txt"; renaming "B.TXT" needs no
        // question.
        QCOMPARE(dialogs.calls.size(), 1);
        QVERIFY(!draggedIn);
        QCOMPARE(duringWalk, std::nullopt);
        // Time for a drop that had merely been put off to show itself.
        QTest::qWait(100);
        QCOMPARE(Bytes(Folders(0)->Folder()), Bytes(folder));
        // "A.TXT" kept its name and "B.TXT" became "b.txt", so the walk went on to its end after
        // the message.
        QCOMPARE(FileNames(folder), (Names{"A.TXT", "a.txt", "b.txt"}));
        // Afterwards drops work again.
        QCOMPARE(DropThroughWindow(FileListBox1(*m_form), *data, Qt::LinkAction), std::optional(Qt::LinkAction));
        QTRY_COMPARE(Bytes(Folders(0)->Folder()), m_root + "/plain");
    }
};

// Creates the QApplication before the test object. The .moc file is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_folderdrop)
#include "tst_folderdrop.moc"
