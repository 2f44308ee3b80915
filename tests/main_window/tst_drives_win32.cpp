/*
 * Checks the drive box, the folder list and the file list against real Windows drives, first on
 * their own and then inside a whole TForm1. The panel tests act on one widget and read the outcome
 * from the others, which shows that a change travels between them. The form tests set ProgramDir
 * and the working folder before they build the form, then compare the folders its pages open.
 * Those two values belong to the whole process, so a scope guard resets them after each row.
 */
#include "main_window/panel/ResourcePicture.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/TForm1.h"
#include "platform/ProgramInfo.h"
#include "tests/main_window/FormControls.h"
#include "tests/main_window/PlatformErrorText.h"
#include "tests/gui/DialogAnswer.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

#include <memory>

// Drives and the start-up folder on Windows, under wine: the fixture made
// drive m: (label "Архив", two files and a folder), n: (no label), and the
// CD drive o:, the network drive p: and the removable drive r:.
namespace {

// Members are destroyed in reverse order, so the drive box goes before the folder list it was
// given, and the folder list before the file list. Keep the declaration order.
struct Panel {
    TFileListBox files;
    TDirectoryListBox dirs;
    TDriveComboBox drive;
    Panel()
    {
        dirs.SetFileList(&files);
        drive.SetDirList(&dirs);
    }
};

QStringList Texts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Sorted here, so the tests compare the names and not the order in which the list shows them.
QStringList FileRows(const TFileListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << QString::fromStdString(list.Item(i));
    rows.sort();
    return rows;
}

QStringList DirRows(const TDirectoryListBox& dirs)
{
    QStringList rows;
    for (int i = 0; i < dirs.count(); ++i)
        rows << dirs.item(i)->text();
    return rows;
}

// Two icons can't be compared directly, so both are drawn at one size and in one pixel format;
// QImage equality then compares the pixels.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Drops one closing slash but leaves a drive root alone: "C:/Program Files/Korvalo/" loses its
// slash, while "M:/" has three characters and keeps it.
std::string WithoutSlash(std::string folder)
{
    if (folder.size() > 3 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

class tst_drives_win32 : public QObject {
    Q_OBJECT

    QTemporaryDir m_copy;

private Q_SLOTS:
    void initTestCase()
    {
        // Bit 0 stands for A:, so M: is bit 12. A failure here makes Qt Test skip the test
        // functions.
        QVERIFY2(GetLogicalDrives() & (1u << ('M' - 'A')), "the fixture's drive m: is missing");
        QVERIFY(m_copy.isValid());
        QFile marker(m_copy.filePath(QStringLiteral("Korvalo.exe")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }

    // In letter order, lower case, labels in brackets; a drive without a
    // label gets empty brackets.
    void driveList()
    {
        TDriveComboBox box;
        const QStringList texts = Texts(box);
        const int c = texts.indexOf(QRegularExpression(QStringLiteral("^c: \\[.*\\]$")));
        const int m = texts.indexOf(QStringLiteral("m: [архив]"));
        const int n = texts.indexOf(QStringLiteral("n: []"));
        // A missing text gives -1. With c at 0 or more, m > c also proves that m: was found, and n
        // == m + 1 that n: comes straight after it.
        QVERIFY2(c >= 0 && m > c && n == m + 1, qPrintable(texts.join(QLatin1Char('|'))));
        for (const QString& text : texts)
            QCOMPARE(text, text.toLower());
    }

    // Each drive has the picture of its kind; a removable drive is named
    // without a label, a network drive without brackets.
    void driveKinds_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("fixed, labelled") << "M:/" << "m: [архив]" << "drive-fixed";
        QTest::newRow("fixed, no label") << "N:/" << "n: []" << "drive-fixed";
        QTest::newRow("CD") << "O:/" << "o: []" << "drive-cd";
        QTest::newRow("network") << "P:/" << "p: []" << "drive-network";
        QTest::newRow("removable") << "R:/" << "r:" << "drive-removable";
    }
    void driveKinds()
    {
        QFETCH(QString, root);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        TDriveComboBox box;
        const int index = box.VolumeIndexOf(root.toStdString());
        QVERIFY2(index >= 0, qPrintable(Texts(box).join(QLatin1Char('|'))));
        QCOMPARE(box.itemText(index), text);

        const QStringList names{"drive-fixed", "drive-removable", "drive-cd", "drive-network"};
        QList<QImage> pictures;
        for (const QString& name : names) {
            pictures << Picture(ResourcePicture(QStringLiteral(":/panel/%1.svg").arg(name)));
            QVERIFY2(!pictures.back().isNull(), qPrintable(name));
            // The picture just added must occur once, so it differs from those before it. If two
            // kinds shared a picture, the last comparison could pass for the wrong kind.
            QCOMPARE(pictures.count(pictures.back()), 1);
        }
        QCOMPARE(Picture(box.itemIcon(index)), pictures[names.indexOf(picture)]);
    }

    // Picking a drive opens its root; the file list follows.
    void pickDrive()
    {
        Panel panel;
        // Starts on another drive, so that picking m: is a real change and leaves a folder to come
        // back to.
        panel.dirs.SetFolder(m_copy.path().toStdString());
        const int m = Texts(panel.drive).indexOf(QStringLiteral("m: [архив]"));
        QVERIFY(m >= 0);
        panel.drive.PickVolume(m);
        QCOMPARE(panel.dirs.Folder(), std::string("M:/"));
        QCOMPARE(panel.files.Directory(), std::string("M:/"));
        QCOMPARE(DirRows(panel.dirs), (QStringList{"M:\\", "Папка"}));
        QCOMPARE(FileRows(panel.files), (QStringList{"second.doc", "Первый.TXT"}));
        QCOMPARE(panel.drive.currentIndex(), m);
        QCOMPARE(panel.drive.ItemMountPath(m), QStringLiteral("M:\\"));

        // Back on the first drive, the folder left there comes back.
        panel.drive.PickVolume(panel.drive.VolumeIndexOf(m_copy.path().toStdString()));
        QCOMPARE(QString::fromStdString(panel.dirs.Folder()), m_copy.path());
    }

    // A folder written with either letter case is one folder, on its drive.
    void folderOnOtherDrive()
    {
        Panel panel;
        panel.dirs.SetFolder(m_copy.path().toStdString());
        // The lower-case letter and the closing slash both vanish from Folder(), and the drive box
        // follows although the test sets just the folder list.
        panel.dirs.SetFolder("m:/Папка/");
        QCOMPARE(panel.dirs.Folder(), std::string("M:/Папка"));
        QCOMPARE(panel.drive.currentText(), QStringLiteral("m: [архив]"));
    }

    void startUp_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("documents");
        // Started from a shortcut whose working folder is on another drive.
        QTest::newRow("copy, working folder on m:") << m_copy.path() + QLatin1Char('/') << false;
        QTest::newRow("installed under Program Files") << QStringLiteral("C:/Program Files/Korvalo/") << true;
        // No drive letter, and the share cannot be reached.
        QTest::newRow("share out of reach") << QStringLiteral("//no-such-server.invalid/tools/korvalo/") << true;
    }
    void startUp()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, documents);
        const std::string saved = ProgramDir;
        // Runs on an early return from a failed check too. The form is declared later, so it is
        // destroyed before the values are reset.
        const auto restore = qScopeGuard([&] {
            ProgramDir = saved;
            SetCurrentDirectoryW(L"C:\\");
        });
        // A form that took the working folder instead of the program folder would end up on M: and
        // fail the comparisons.
        QVERIFY(SetCurrentDirectoryW(L"M:\\Папка"));
        ProgramDir = programDir.toStdString();

        // No error report may come.
        DialogAnswer::Seen report;
        // Set up before the form exists: a modal report raised inside the constructor would
        // otherwise hold the test there.
        DialogAnswer::Next(
            [&](QDialog* dialog) {
                report = DialogAnswer::Look(dialog);
                DialogAnswer::Key(dialog, Qt::Key_Return);
            },
            2000);
        auto form = std::make_unique<TForm1>();
        QVERIFY2(!report.Shown, qPrintable(report.Text));

        const std::string expected = WithoutSlash(documents ? HomeFolder() : programDir.toStdString());
        QCOMPARE(TN1(*form)->currentIndex(), 0);
        QCOMPARE(DirectoryListBox1(*form)->Folder(), expected);
        QCOMPARE(DirectoryListBox2(*form)->Folder(), expected);
        QCOMPARE(FileListBox1(*form)->Directory(), expected);
        // Takes the drive part alone, "C:" becoming "c:", since the label after it varies.
        const QString drive = QString::fromStdString(expected.substr(0, 2)).toLower();
        QVERIFY2(DriveComboBox1(*form)->currentText().startsWith(drive), qPrintable(DriveComboBox1(*form)->currentText()));
        QVERIFY2(DriveComboBox2(*form)->currentText().startsWith(drive), qPrintable(DriveComboBox2(*form)->currentText()));
    }

    // A folder named on the command line opens on both pages; one that is no
    // folder is told with the path as Windows writes it, and Documents opens.
    void folderArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("opens");     // empty: Documents
        QTest::addColumn<QString>("message");   // %1: Documents as Windows writes it
        QTest::newRow("folder with Russian letters") << "M:/Папка" << "M:/Папка" << QString();
        QTest::newRow("root of a drive") << "m:/" << "M:/" << QString();
        QTest::newRow("relative to the working folder") << "Папка" << "M:/Папка" << QString();
        // %1 stays open in the row and is filled in by the test, which works out the Documents
        // path.
        QTest::newRow("a file") << "M:/Первый.TXT" << QString()
                                << QStringLiteral("«M:\\Первый.TXT» — не папка. Открыта папка «%1».");
        QTest::newRow("missing") << "M:/Нет такой" << QString()
                                 << QStringLiteral("Папка «M:\\Нет такой» не найдена. Открыта папка «%1».");
    }
    void folderArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, opens);
        QFETCH(QString, message);
        const std::string saved = ProgramDir;
        const auto restore = qScopeGuard([&] {
            ProgramDir = saved;
            SetCurrentDirectoryW(L"C:\\");
        });
        QVERIFY(SetCurrentDirectoryW(L"M:\\"));
        // In startUp this program folder leads to Documents, so an ignored argument can't pass for
        // an opened M: folder.
        ProgramDir = "C:/Program Files/Korvalo/";

        DialogAnswer::Seen seen;
        DialogAnswer::Next(
            [&](QDialog* dialog) {
                seen = DialogAnswer::Look(dialog);
                DialogAnswer::Key(dialog, Qt::Key_Return);
            },
            2000);
        auto form = std::make_unique<TForm1>(argument.toStdString());
        // Lets a report queued by the constructor come up before seen is checked.
        QCoreApplication::processEvents();
        const std::string documents = WithoutSlash(HomeFolder());
        // An empty message demands that no dialog came, so a good folder may not open with a
        // warning.
        if (message.isEmpty()) {
            QVERIFY2(!seen.Shown, qPrintable(seen.Text));
        } else {
            QVERIFY(seen.Shown);
            QCOMPARE(seen.Text, message.arg(QDir::toNativeSeparators(QString::fromStdString(documents))));
        }
        const std::string expected = opens.isEmpty() ? documents : opens.toStdString();
        QCOMPARE(DirectoryListBox1(*form)->Folder(), expected);
        QCOMPARE(DirectoryListBox2(*form)->Folder(), expected);
        QCOMPARE(FileListBox2(*form)->Directory(), expected);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(tst_drives_win32)
#include "tst_drives_win32.moc"
