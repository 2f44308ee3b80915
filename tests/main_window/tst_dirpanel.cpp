/*
 * Tests the folder panel: a volume selector, a folder list and a file list that follow one
 * another. A folder change starts in the folder list, which fills the file list and moves the
 * selector; a pick in the selector sends the folder list to another place. The tests compare the
 * three after success and after failure, when the shown folder must not have moved. init() makes a
 * small folder tree on disk for each test, and a test that needs certain volumes writes its own
 * mount table. Changes made on disk reach the lists through the event loop, so those tests wait.
 */
#include "main_window/panel/ResourcePicture.h"
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "tests/main_window/PlatformErrorText.h"
#include "tests/gui/DialogAnswer.h"
#include "tests/support/MakeFile.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QScrollBar>

#include <QTemporaryDir>

#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkdir() makes one level and fails on a folder that is already there, so callers make the upper
// folder first and use fresh names.
void MakeFolder(const std::string& path)
{
    QVERIFY2(::mkdir(path.c_str(), 0755) == 0, path.c_str());
}

QStringList RowTexts(const TDirectoryListBox& dirs)
{
    QStringList rows;
    for (int i = 0; i < dirs.count(); ++i)
        rows << dirs.item(i)->text();
    return rows;
}

QStringList FileRows(const TFileListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << QString::fromStdString(list.Item(i));
    return rows;
}

// Rows from "/" down to the folder.
QStringList PathRows(const std::string& folder)
{
    // Example: "/tmp/x" gives "/", "tmp", "x". The root has to be put in by hand, since the split
    // drops the empty part before the first slash.
    QStringList rows{"/"};
    rows << QString::fromStdString(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return rows;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
}

// A panel: volume selector, folder list and file list linked as in the window.
struct Panel {
    // Members are destroyed in reverse order, so the selector goes before the folder list it is
    // linked to, and the folder list before the file list.
    TFileListBox files;
    TDirectoryListBox dirs;
    TDriveComboBox drive;
    Panel()
    {
        dirs.SetFileList(&files);
        drive.SetDirList(&dirs);
    }
};

} // namespace

class tst_dirpanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void folderRows();
    void folderForms_data();
    void folderForms();
    void fileListFollows();
    void openingRows();
    void unenterableFolderKeepsBothLists_data();
    void unenterableFolderKeepsBothLists();
    void readVolumes();
    void rootWithoutItsMount();
    void selectVolumeByPath_data();
    void selectVolumeByPath();
    void volumeMoves();
    void volumeThatCannotBeEntered();
    void controlErrorReportedOnce_data();
    void controlErrorReportedOnce();
    void deepFolderLooksLikeATree();
    void volumeNames();
    void volumePictures_data();
    void volumePictures();
    void folderGoneIsLeft_data();
    void folderGoneIsLeft();
    void folderMadeAgainIsFollowed();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_root;
};

void tst_dirpanel::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_root = m_tmp->path().toStdString();
    // "b" stands before "b/deep" because MakeFolder() makes one level at a time. The other names
    // give the rows something to tell apart: a capital, a digit and a hidden folder.
    for (const char* sub : {"b", "A", "c2", ".hidden", "b/deep"})
        MakeFolder(m_root + "/" + sub);
    MakeFile(m_root + "/top.txt");
    MakeFile(m_root + "/b/inner.txt");
    // One link leads to a folder and one to a file: the first is to appear among the folders, the
    // second among the files.
    QCOMPARE(::symlink("b", (m_root + "/linked").c_str()), 0);
    QCOMPARE(::symlink("top.txt", (m_root + "/notafolder").c_str()), 0);
}

// The rows are the path from the root down, followed by the subfolders of the shown folder. With
// "/tmp/x" shown, rows 0 to 2 are "/", "tmp" and "x", row 2 is current, and row 3 is "A". The
// hidden folder and the link to a file are left out.
void tst_dirpanel::folderRows()
{
    Panel panel;
    panel.dirs.SetFolder(m_root + "/");
    QCOMPARE(panel.dirs.Folder(), m_root);
    const QStringList path = PathRows(m_root);
    QCOMPARE(RowTexts(panel.dirs), path + QStringList({"A", "b", "c2", "linked"}));
    QCOMPARE(panel.dirs.currentRow(), path.size() - 1);
    QCOMPARE(panel.dirs.selectedItems().size(), 1);
    QCOMPARE(panel.dirs.RowPath(0), std::string("/"));
    QCOMPARE(panel.dirs.RowPath(path.size() - 1), m_root);
    QCOMPARE(panel.dirs.RowPath(path.size()), m_root + "/A");

    panel.dirs.SetFolder("/");
    QCOMPARE(panel.dirs.Folder(), std::string("/"));
    QCOMPARE(panel.dirs.item(0)->text(), QStringLiteral("/"));
    QCOMPARE(panel.dirs.currentRow(), 0);
}

void tst_dirpanel::folderForms_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("folder");
    QTest::newRow("trailing slash") << "b/" << "b";
    QTest::newRow("doubled slashes and dot") << "b//./deep//" << "b/deep";
    QTest::newRow("up a level") << "b/deep/.." << "b";
    // The "@" is taken off by the test, which then passes the bare name "c2"; the other rows are
    // put under m_root first.
    QTest::newRow("relative to the shown folder") << "@c2" << "c2";
}

void tst_dirpanel::folderForms()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    Panel panel;
    panel.dirs.SetFolder(m_root);
    std::string path = given.toStdString();
    path = path.front() == '@' ? path.substr(1) : m_root + "/" + path;
    panel.dirs.SetFolder(path);
    QCOMPARE(panel.dirs.Folder(), m_root + "/" + folder.toStdString());
    QCOMPARE(panel.files.Directory(), panel.dirs.Folder());
}

void tst_dirpanel::fileListFollows()
{
    Panel panel;
    QSignalSpy fills(&panel.files, &TFileListBox::filled);
    panel.dirs.SetFolder(m_root);
    QCOMPARE(FileRows(panel.files), (QStringList{"notafolder", "top.txt"}));
    panel.dirs.SetFolder(m_root + "/b");
    QCOMPARE(FileRows(panel.files), QStringList{"inner.txt"});
    QCOMPARE(fills.count(), 2);
    // Empty and same paths do nothing.
    panel.dirs.SetFolder("");
    panel.dirs.SetFolder(m_root + "/b/");
    QCOMPARE(fills.count(), 2);
    QCOMPARE(panel.dirs.Folder(), m_root + "/b");
}

void tst_dirpanel::openingRows()
{
    Panel panel;
    panel.dirs.resize(300, 600);
    panel.dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.dirs));
    panel.dirs.SetFolder(m_root);
    // PathRows() has one row for each path level, so its size is the index of the first subfolder,
    // "A"; "b" comes next.
    const int rowA = PathRows(m_root).size();
    const int rowB = rowA + 1;
    const QPoint atB = panel.dirs.visualItemRect(panel.dirs.item(rowB)).center();

    // A single click only highlights.
    QTest::mouseClick(panel.dirs.viewport(), Qt::LeftButton, {}, atB);
    QCOMPARE(panel.dirs.currentRow(), rowB);
    QCOMPARE(panel.dirs.Folder(), m_root);

    QTest::mouseDClick(panel.dirs.viewport(), Qt::LeftButton, {}, atB);
    QCOMPARE(panel.dirs.Folder(), m_root + "/b");
    QCOMPARE(FileRows(panel.files), QStringList{"inner.txt"});

    // Enter opens the highlighted row: here the level above.
    panel.dirs.setCurrentRow(rowA - 1);
    QTest::keyClick(&panel.dirs, Qt::Key_Return);
    QCOMPARE(panel.dirs.Folder(), m_root);
}

void tst_dirpanel::unenterableFolderKeepsBothLists_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("error");
    // The failures differ: a missing folder is ENOENT, while a file used as a folder is ENOTDIR,
    // whose number 20 appears in the text. The texts have no full stop, because ErrorText()
    // returns the error's own message and not the report.
    QTest::newRow("removed") << "A" << "File not found";
    QTest::newRow("through a file") << "top.txt/x" << "I/O error 20";
    QTest::newRow("a file") << "top.txt" << "I/O error 20";
}

void tst_dirpanel::unenterableFolderKeepsBothLists()
{
    QFETCH(QString, sub);
    QFETCH(QString, error);
    Panel panel;
    panel.dirs.SetFolder(m_root + "/b");
    const QStringList dirRows = RowTexts(panel.dirs);
    const std::string drive = panel.drive.Drive();
    // Removed after the rows were copied; "A" is not among them, since the panel shows "b", so the
    // copy stays valid for the comparison.
    QVERIFY(::rmdir((m_root + "/A").c_str()) == 0);

    QCOMPARE(ErrorText([&] { panel.dirs.SetFolder(m_root + "/" + sub.toStdString()); }), error);
    QCOMPARE(panel.dirs.Folder(), m_root + "/b");
    QCOMPARE(RowTexts(panel.dirs), dirRows);
    QCOMPARE(panel.files.Directory(), m_root + "/b");
    QCOMPARE(FileRows(panel.files), QStringList{"inner.txt"});
    QCOMPARE(panel.drive.Drive(), drive);
}

void tst_dirpanel::readVolumes()
{
    // A labelled stick: udev's link points at the device node.
    MakeFolder(m_root + "/dev");
    MakeFolder(m_root + "/by-label");
    MakeFile(m_root + "/dev/sdb1");
    QCOMPARE(::symlink("../dev/sdb1", (m_root + "/by-label/USB\\x20STICK").c_str()), 0);
    const std::string mountinfo = m_root + "/mountinfo";
    // The mount path is the fifth field, with a space written as \040; after the dash come type,
    // source and options. The result leaves out kernel file systems, /run and the user's folder in
    // it, /dev/shm, the snap image, the mount on a file (top.txt) and /mnt/old, where a later proc
    // mount covers the disk below.
    WriteText(mountinfo,
              "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
              "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
              "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
              "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
              "26 23 0:24 / /dev/pts rw,relatime - devpts devpts rw\n"
              "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
              "31 22 0:28 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n"
              "40 27 0:40 / /run rw,nosuid - tmpfs tmpfs rw\n"
              "41 40 0:41 / /run/user/1000 rw - tmpfs tmpfs rw\n"
              "42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n"
              "43 27 8:17 / /media/u/USB\\040STICK rw shared:5 master:3 - vfat " + m_root + "/dev/sdb1 rw\n"
              "44 27 0:44 / /mnt/share rw - nfs4 server:/export rw\n"
              "45 27 0:45 / /home/u/remote rw - fuse.sshfs u@host:/data rw\n"
              "46 27 0:46 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
              "47 27 0:47 / /run/media/u/DISK rw - ext4 /dev/sdc1 rw\n"
              "48 27 0:48 / /mnt/old rw - ext4 /dev/sdd1 rw\n"
              "49 27 0:49 / /mnt/old rw - proc proc rw\n"
              "50 27 0:50 / " + m_root + "/top.txt rw - ext4 /dev/vda rw\n"
              "51 27 0:51 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n");
    const std::vector<Volume> volumes = TDriveComboBox::ReadVolumes(mountinfo, m_root + "/by-label");
    QStringList got;
    for (const Volume& v : volumes)
        got << QString::fromStdString(v.MountPath + "|" + v.Label);
    // The volumes come out sorted by mount path. The stick takes its name from the udev link, with
    // \x20 decoded; network mounts carry their source as the label; the rest have none.
    QCOMPARE(got, (QStringList{"/|", "/home/u/remote|u@host:/data", "/media/u/USB STICK|USB STICK",
                               "/mnt/share|server:/export", "/run/media/u/DISK|", "/tmp|"}));
}

void tst_dirpanel::rootWithoutItsMount()
{
    // Inside a chroot the root's own mount is not listed; the root must still
    // hold the program's folder.
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo, "2 1 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n");
    TDriveComboBox drive;
    drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    // One mount in the table, two rows in the selector: the root is added. "/home/u/bin/" then has
    // a volume to belong to, while "/media/usb/x" still goes to the stick.
    QCOMPARE(drive.count(), 2);
    drive.SetDriveLetter("/home/u/bin/");
    QCOMPARE(drive.Drive(), std::string("/"));
    drive.SetDriveLetter("/media/usb/x");
    QCOMPARE(drive.Drive(), std::string("/media/usb"));
}

void tst_dirpanel::selectVolumeByPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("volume");
    QTest::newRow("inside") << "/media/usb/photos/2020" << "/media/usb";
    QTest::newRow("mount path itself") << "/media/usb" << "/media/usb";
    QTest::newRow("trailing slash") << "/media/usb/" << "/media/usb";
    QTest::newRow("longest prefix wins") << "/media/usb/deeper/x" << "/media/usb/deeper";
    // "/media/usb2/x" begins with the letters of "/media/usb", but the next character is "2" and
    // not a slash, so the match falls back to the root.
    QTest::newRow("whole parts only") << "/media/usb2/x" << "/";
    QTest::newRow("root") << "/home/u" << "/";
}

void tst_dirpanel::selectVolumeByPath()
{
    QFETCH(QString, path);
    QFETCH(QString, volume);
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo,
              "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "2 1 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
              "3 2 8:33 / /media/usb/deeper rw - ext4 /dev/sdc1 rw\n");
    TDriveComboBox drive;
    drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    QCOMPARE(drive.count(), 3);
    QCOMPARE(drive.ItemMountPath(1), QStringLiteral("/media/usb"));
    drive.SetDriveLetter(path.toStdString());
    QCOMPARE(drive.Drive(), volume.toStdString());
    QCOMPARE(drive.ItemMountPath(drive.currentIndex()), volume);
}

void tst_dirpanel::volumeMoves()
{
    // The temporary folder "b" stands in for a mounted volume.
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "2 1 8:17 / " + m_root + "/b rw - vfat /dev/sdb1 rw\n");
    Panel panel;
    panel.drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    // "c2" lies outside "b", so it belongs to the root volume and becomes the folder remembered
    // for it, to which PickVolume(rootIndex) returns below.
    panel.dirs.SetFolder(m_root + "/c2");
    QCOMPARE(panel.drive.Drive(), std::string("/"));

    // A folder on another volume moves the selector, with one fill only.
    QSignalSpy fills(&panel.files, &TFileListBox::filled);
    panel.dirs.SetFolder(m_root + "/b/deep");
    QCOMPARE(panel.drive.Drive(), m_root + "/b");
    QCOMPARE(fills.count(), 1);

    // Picking a volume lands in the folder last entered on it.
    const int rootIndex = panel.drive.VolumeIndexOf("/");
    const int stickIndex = panel.drive.VolumeIndexOf(m_root + "/b");
    panel.drive.PickVolume(rootIndex);
    QCOMPARE(panel.dirs.Folder(), m_root + "/c2");
    QCOMPARE(panel.files.Directory(), m_root + "/c2");
    panel.drive.PickVolume(stickIndex);
    QCOMPARE(panel.dirs.Folder(), m_root + "/b/deep");

    // Picking the shown volume, or writing a path on it, stays put.
    panel.drive.PickVolume(stickIndex);
    // The path names the volume and nothing deeper: the shown "b/deep" is already on it, so the
    // list is not sent up to "b".
    panel.drive.SetDriveLetter(m_root + "/b");
    QCOMPARE(panel.dirs.Folder(), m_root + "/b/deep");

    // Without a folder entered there yet, the mount path opens.
    Panel fresh;
    fresh.drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    fresh.dirs.SetFolder(m_root);
    // The new selector has no memory of "b", and the path given is used to find the volume, not as
    // the folder to open: "b/deep" leads to "b".
    fresh.drive.SetDriveLetter(m_root + "/b/deep");
    QCOMPARE(fresh.dirs.Folder(), m_root + "/b");
    QCOMPARE(FileRows(fresh.files), QStringList{"inner.txt"});
    QCOMPARE(fresh.drive.ItemMountPath(fresh.drive.currentIndex()), QString::fromStdString(m_root + "/b"));
}

void tst_dirpanel::volumeThatCannotBeEntered()
{
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "2 1 8:17 / " + m_root + "/gone rw - vfat /dev/sdb1 rw\n");
    Panel panel;
    panel.drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    panel.dirs.SetFolder(m_root + "/b");
    // The mount point "gone" is not on disk, yet its volume is listed; the failure is to come when
    // it is entered.
    const int goneIndex = panel.drive.VolumeIndexOf(m_root + "/gone");
    QVERIFY(goneIndex >= 0);

    // As the user's pick: the selector moved before activated() reached us.
    panel.drive.setCurrentIndex(goneIndex);
    // The error has to come out to the caller, and the selector has to be back on "/" by then,
    // although it already stood on the missing volume when PickVolume() was called.
    QCOMPARE(ErrorText([&] { panel.drive.PickVolume(goneIndex); }), QStringLiteral("File not found"));
    QCOMPARE(panel.dirs.Folder(), m_root + "/b");
    QCOMPARE(FileRows(panel.files), QStringList{"inner.txt"});
    QCOMPARE(panel.drive.Drive(), std::string("/"));
    QCOMPARE(panel.drive.currentIndex(), panel.drive.VolumeIndexOf("/"));
}

// The user's own pick, key or click on a folder that cannot be entered or
// listed: the control's handler shows the general error report once, and the
// error goes no further (here no application object would catch it).
void tst_dirpanel::controlErrorReportedOnce_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("volume selector, mount point gone") << "drive";
    QTest::newRow("folder list, Enter on a folder gone") << "folders-key";
    QTest::newRow("folder list, double click on a folder gone") << "folders-click";
    QTest::newRow("filter selector, listed folder gone") << "filter";
}

// One test body serves four controls: it opens a folder with a subfolder and a file, takes away
// what the control is about to use, sends one key or double click, and expects one report with the
// old folder still in place.
void tst_dirpanel::controlErrorReportedOnce()
{
    QFETCH(QString, control);
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "2 1 8:17 / " + m_root + "/gone rw - vfat /dev/sdb1 rw\n");
    const std::string folder = m_root + "/b/deep";
    MakeFolder(folder + "/sub");
    MakeFile(folder + "/x.txt");
    Panel panel;
    TFilterComboBox filter;
    filter.SetFilter(QStringLiteral("Все файлы (*.*)|*.*|Текстовые файлы|*.txt"));
    filter.SetFileList(&panel.files);
    panel.drive.SetVolumeSource(mountinfo, m_root + "/no-labels");
    panel.dirs.SetFolder(folder);
    panel.dirs.resize(300, 400);
    panel.dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.dirs));
    int subRow = -1;
    for (int row = 0; row < panel.dirs.count(); ++row)
        if (panel.dirs.RowPath(row) == folder + "/sub")
            subRow = row;
    QVERIFY(subRow >= 0);

    DialogAnswer::Seen report;
    DialogAnswer::Next([&](QDialog* dialog) {
        report = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    const DialogAnswer::ShownCount reports;
    if (control == "drive") {
        // Keys move the closed selector onto the volume as a pick does.
        const int goneIndex = panel.drive.VolumeIndexOf(m_root + "/gone");
        QVERIFY(goneIndex >= 0);
        // The start is the neighbouring row, so one key press crosses onto the volume. With "/" at
        // 0 and "gone" at 1, from is 0 and the key is Down.
        const int from = goneIndex > 0 ? goneIndex - 1 : goneIndex + 1;
        QVERIFY(from == panel.drive.currentIndex());
        QTest::keyClick(&panel.drive, goneIndex > from ? Qt::Key_Down : Qt::Key_Up);
    } else if (control == "filter") {
        // Emptied from the inside out, because rmdir() refuses a folder that still holds
        // something.
        QCOMPARE(::unlink((folder + "/x.txt").c_str()), 0);
        QCOMPARE(::rmdir((folder + "/sub").c_str()), 0);
        QCOMPARE(::rmdir(folder.c_str()), 0);
        // Down moves the filter to its next entry, "*.txt", which makes the file list read its
        // folder again, now missing.
        QTest::keyClick(&filter, Qt::Key_Down);
    } else {
        QCOMPARE(::rmdir((folder + "/sub").c_str()), 0);
        panel.dirs.setCurrentRow(subRow);
        if (control == "folders-key") {
            QTest::keyClick(&panel.dirs, Qt::Key_Return);
        } else {
            const QPoint at = panel.dirs.visualItemRect(panel.dirs.item(subRow)).center();
            QTest::mouseDClick(panel.dirs.viewport(), Qt::LeftButton, {}, at);
        }
    }
    QTRY_VERIFY(report.Shown);
    QCOMPARE(report.Text, QStringLiteral("File not found."));
    QCOMPARE(reports.shown, 1);
    // Nothing moved: the folder and its rows stay.
    QCOMPARE(panel.dirs.Folder(), folder);
    QCOMPARE(panel.files.Directory(), folder);
    // In the filter case the file is gone from disk, but the failed reading must not have emptied
    // the old rows.
    QCOMPARE(FileRows(panel.files), QStringList{"x.txt"});
}

namespace {

// Leftmost column of a row where anything but the row's own background is painted.
int PaintedLeft(const QImage& image, const QRect& row, qreal ratio)
{
    // The background is sampled near the right end of the row, at half its height, so the text
    // must not reach that far. Columns are scanned from the left, and the first pixel that differs
    // decides. The rectangle is in widget units and the image in device pixels: at a ratio of 2, a
    // first painted column 40 is returned as 20. A row with nothing painted gives -1, which fails
    // the caller's comparison.
    const int top = qRound(row.top() * ratio), bottom = qRound(row.bottom() * ratio);
    const int right = qRound(row.right() * ratio);
    const QColor background = image.pixelColor(right - 1, (top + bottom) / 2);
    for (int x = qRound(row.left() * ratio); x < right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (image.pixelColor(x, y) != background)
                return qRound(x / ratio);
    return -1;
}

// Size and format are fixed, since two images that differ in either do not compare as equal.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Eight levels below the temporary folder: rows stand in by depth, the path
// has open pictures, the subfolders closed ones, and the folder with as many
// subfolders as fit is in view, in whole rows.
void tst_dirpanel::deepFolderLooksLikeATree()
{
    std::string deep = m_root;
    for (const char* level : {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"}) {
        deep += std::string("/") + level;
        MakeFolder(deep);
    }
    for (int i = 0; i < 30; ++i)
        MakeFolder(deep + "/sub" + std::to_string(10 + i));

    Panel panel;
    panel.dirs.resize(315, 180);
    panel.dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.dirs));
    panel.dirs.SetFolder(deep);
    // For an m_root of "/tmp/x" there are three path rows and eight levels more, so folderRow is
    // 10 and the count is 10 + 1 + 30 = 41.
    const int folderRow = static_cast<int>(PathRows(deep).size()) - 1;
    QCOMPARE(panel.dirs.count(), folderRow + 1 + 30);

    const QImage open = Picture(TDirectoryListBox::OpenFolderIcon());
    const QImage closed = Picture(TDirectoryListBox::ClosedFolderIcon());
    QVERIFY(open != closed);
    for (int row = 0; row < panel.dirs.count(); ++row) {
        const bool onPath = row <= folderRow;
        // On the path, depth equals the row index; the subfolders share one depth, a step below
        // the folder: 11 in the example above.
        QCOMPARE(panel.dirs.RowDepth(row), onPath ? row : folderRow + 1);
        QCOMPARE(Picture(panel.dirs.item(row)->icon()), onPath ? open : closed);
        QCOMPARE(panel.dirs.item(row)->toolTip(), QString::fromStdString(panel.dirs.RowPath(row)));
    }

    // In view: the folder's row at the top, then subfolders to the bottom.
    const QRect view = panel.dirs.viewport()->rect();
    QCOMPARE(panel.dirs.visualItemRect(panel.dirs.item(folderRow)).top(), 0);
    const int rowHeight = panel.dirs.RowHeight();
    QCOMPARE(panel.dirs.visualItemRect(panel.dirs.item(folderRow + 1)).height(), rowHeight);
    // The division drops a row that is cut off: a view of 170 with rows of 20 fits 8, so the last
    // row tested is folderRow + 7, which has to lie fully inside.
    const int fit = view.height() / rowHeight;
    QVERIFY(view.contains(panel.dirs.visualItemRect(panel.dirs.item(folderRow + fit - 1))));

    // Painted: each level of the path further right than the one above, the
    // subfolders one step further than the folder.
    panel.dirs.verticalScrollBar()->setValue(0);
    const QImage image = panel.dirs.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int previous = -1;
    // Stops where the grabbed view ends and after the first subfolder: the others share its depth,
    // so they would not start further right.
    for (int row = 0; row < fit && row <= folderRow + 1; ++row) {
        const int left = PaintedLeft(image, panel.dirs.visualItemRect(panel.dirs.item(row)), ratio);
        QVERIFY2(left > previous, qPrintable(QStringLiteral("row %1 at %2").arg(row).arg(left)));
        previous = left;
    }

    // Opening a row near the root brings the path rows back into view.
    panel.dirs.SetFolder(m_root + "/l1");
    QTRY_VERIFY(panel.dirs.viewport()->rect().contains(panel.dirs.visualItemRect(panel.dirs.item(0))));
}

// Volumes are named by their label, else by the mount path's last part; the
// mount path is kept for the popup and the tooltip.
void tst_dirpanel::volumeNames()
{
    MakeFolder(m_root + "/dev");
    MakeFolder(m_root + "/by-label");
    MakeFile(m_root + "/dev/sdb1");
    // Linked under the volume's label; "1234-ABCD", the last part of the mount path, must give way
    // to it.
    QCOMPARE(::symlink("../dev/sdb1", (m_root + "/by-label/\xd0\xa4\xd0\x9e\xd0\xa2\xd0\x9e").c_str()), 0);
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo,
              "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "2 1 8:17 / /media/user/1234-ABCD rw - vfat " + m_root + "/dev/sdb1 rw\n"
              "3 1 8:33 / /mnt/very/long/path/to/the/data\\040disk rw - ext4 /dev/sdc1 rw\n");
    TDriveComboBox drive;
    drive.SetVolumeSource(mountinfo, m_root + "/by-label");
    const QStringList names{"/", "ФОТО", "data disk"};
    const QStringList paths{"/", "/media/user/1234-ABCD", "/mnt/very/long/path/to/the/data disk"};
    QCOMPARE(drive.count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(drive.itemText(i), names[i]);
        QCOMPARE(drive.ItemMountPath(i), paths[i]);
        QCOMPARE(drive.itemData(i, Qt::ToolTipRole).toString(), paths[i]);
    }
    drive.SetDriveLetter("/mnt/very/long/path/to/the/data disk/x");
    QCOMPARE(drive.currentText(), names[2]);
    QCOMPARE(drive.toolTip(), paths[2]);

    // The popup is as wide as name and mount path need, wider than the box.
    drive.resize(145, drive.sizeHint().height());
    drive.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drive));
    drive.showPopup();
    QTRY_VERIFY(drive.view()->isVisible());
    const QFontMetrics fm = drive.view()->fontMetrics();
    // Compared with the two texts alone, without a gap, margins or picture, so the view has to be
    // wider than their sum and not just equal.
    QVERIFY(drive.view()->width() > fm.horizontalAdvance(names[2] + paths[2]));
    drive.hidePopup();
}

// Each volume's picture tells its kind of drive: from the file system type,
// else from the kernel's removable flag of its device (the disk's, for a
// partition). "@" in a source stands for the test's folder.
void tst_dirpanel::volumePictures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("picture");
    QTest::newRow("partition of a fixed disk") << "ext4" << "@/dev/sda2" << "drive-fixed";
    QTest::newRow("partition of a stick") << "vfat" << "@/dev/sdb1" << "drive-removable";
    QTest::newRow("stick through FUSE") << "fuseblk" << "@/dev/sdb1" << "drive-removable";
    QTest::newRow("stick without partitions") << "exfat" << "@/dev/sdc" << "drive-removable";
    // Without an entry in the block folder there is no flag to read, and the drive counts as
    // fixed.
    QTest::newRow("device the system does not list") << "ext4" << "@/dev/vdz9" << "drive-fixed";
    // sr0 is marked removable below and loop0 is not, yet both give the CD picture: the file
    // system type comes before the flag.
    QTest::newRow("CD in a removable drive") << "iso9660" << "@/dev/sr0" << "drive-cd";
    QTest::newRow("DVD") << "udf" << "@/dev/sr0" << "drive-cd";
    QTest::newRow("disc image") << "iso9660" << "@/dev/loop0" << "drive-cd";
    QTest::newRow("NFS") << "nfs4" << "server:/export" << "drive-network";
    QTest::newRow("Windows share") << "cifs" << "//server/share" << "drive-network";
    QTest::newRow("SSH") << "fuse.sshfs" << "u@host:/data" << "drive-network";
    QTest::newRow("memory") << "tmpfs" << "tmpfs" << "drive-fixed";
}

void tst_dirpanel::volumePictures()
{
    QFETCH(QString, type);
    QFETCH(QString, source);
    QFETCH(QString, picture);
    // The block devices as the kernel lists them: a partition's entry is a
    // link into its disk's folder, which holds the removable flag.
    const std::string block = m_root + "/block";
    MakeFolder(block);
    for (const auto& [disk, removable] : {std::pair{"sda", "0\n"}, {"sdb", "1\n"}, {"sdc", "1\n"},
                                          {"sr0", "1\n"}, {"loop0", "0\n"}}) {
        MakeFolder(block + "/" + disk);
        WriteText(block + "/" + disk + "/removable", removable);
    }
    for (const auto& [disk, part] : {std::pair{"sda", "sda2"}, {"sdb", "sdb1"}}) {
        MakeFolder(block + "/" + disk + "/" + part);
        // The link is relative to block: sdb1 points to sdb/sdb1, and the flag of the disk, 1, is
        // in the folder above it.
        QCOMPARE(::symlink((std::string(disk) + "/" + part).c_str(), (block + "/" + part).c_str()), 0);
    }
    const std::string mountinfo = m_root + "/mountinfo";
    WriteText(mountinfo, "1 0 0:1 / / rw - overlay overlay rw\n"
                         "2 1 0:2 / /tmp rw - " + type.toStdString() + " " +
                         source.replace(QLatin1Char('@'), QString::fromStdString(m_root)).toStdString() + " rw\n");
    TDriveComboBox drive;
    drive.SetVolumeSource(mountinfo, m_root + "/no-labels", block);
    const int index = drive.VolumeIndexOf("/tmp");
    QCOMPARE(drive.ItemMountPath(index), QStringLiteral("/tmp"));

    const QStringList names{"drive-fixed", "drive-removable", "drive-cd", "drive-network"};
    QList<QImage> pictures;
    for (const QString& name : names) {
        pictures << Picture(ResourcePicture(QStringLiteral(":/panel/%1.svg").arg(name)));
        QVERIFY2(!pictures.back().isNull(), qPrintable(name));
        // The new picture must be found once in the list, so no two kinds look the same; otherwise
        // the comparison below could pass with the wrong one.
        QCOMPARE(pictures.count(pictures.back()), 1);
    }
    QCOMPARE(Picture(drive.itemIcon(index)), pictures[names.indexOf(picture)]);
    // The root of an overlay is on no device: a fixed disk.
    QCOMPARE(Picture(drive.itemIcon(drive.VolumeIndexOf("/"))), pictures[0]);
}

// A folder that goes away while shown: the panel moves to the nearest folder
// above it that is still there, lists it, and tells so once.
void tst_dirpanel::folderGoneIsLeft_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("nearest");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("deleted") << "b/deep" << "b" << QStringList{"inner.txt"};
    // With "b" gone the link "linked" leads nowhere, and it is not to turn up among the files.
    QTest::newRow("deleted with the folder above") << "b" << "" << QStringList{"notafolder", "top.txt"};
    // ">" means rename to what follows it, "=" means delete and put a file at the same path;
    // without a sign the folder is deleted.
    QTest::newRow("moved away") << "b/deep>c2/deep" << "b" << QStringList{"inner.txt"};
    QTest::newRow("a file in its place") << "b/deep=" << "b" << QStringList{"deep", "inner.txt"};
}

void tst_dirpanel::folderGoneIsLeft()
{
    QFETCH(QString, removed);
    QFETCH(QString, nearest);
    QFETCH(QStringList, files);
    const std::string shownFolder = m_root + "/b/deep";
    MakeFile(shownFolder + "/x.txt");
    Panel panel;
    panel.dirs.SetFolder(shownFolder);
    QCOMPARE(FileRows(panel.files), QStringList{"x.txt"});
    QSignalSpy gone(&panel.dirs, &TDirectoryListBox::folderGone);

    // Cuts at the first sign: "b/deep>c2/deep" gives "b/deep", and section('>', 1) below gives the
    // target "c2/deep".
    const std::string what = removed.section(QRegularExpression("[>=]"), 0, 0).toStdString();
    if (removed.contains('>')) {
        QCOMPARE(::rename((m_root + "/" + what).c_str(), (m_root + "/" + removed.section('>', 1).toStdString()).c_str()), 0);
    } else {
        std::filesystem::remove_all(m_root + "/" + what);
        if (removed.endsWith('='))
            MakeFile(m_root + "/" + what);
    }

    const std::string expected = nearest.isEmpty() ? m_root : m_root + "/" + nearest.toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(panel.dirs.Folder(), expected, 3000);
    // The file list has to be in step as soon as the folder has changed, so this is compared
    // without a wait.
    QCOMPARE(panel.files.Directory(), expected);
    QCOMPARE(FileRows(panel.files), files);
    QCOMPARE(gone.count(), 1);
    QCOMPARE(gone.at(0).at(0).toString(), QStringLiteral("Папки «deep» больше нет; открыта «%1»")
                                              .arg(QFileInfo(QString::fromStdString(expected)).fileName()));
    // Told once: nothing more comes of it.
    QTest::qWait(2 * TFileListBox::FollowDelayMs);
    QCOMPARE(gone.count(), 1);
    // The root has no last part to name, so it is written as "/".
    QCOMPARE(TDirectoryListBox::FolderGoneText("/a", "/"), QStringLiteral("Папки «a» больше нет; открыта «/»"));
}

// The folder made again at the same path: its row comes back in the folder
// above, and opened, it shows and follows the new folder's files.
void tst_dirpanel::folderMadeAgainIsFollowed()
{
    const std::string shownFolder = m_root + "/b/deep";
    MakeFile(shownFolder + "/old.txt");
    Panel panel;
    panel.dirs.SetFolder(shownFolder);
    std::filesystem::remove_all(shownFolder);
    // The old folder has to be left first, or its row coming back later would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(panel.dirs.Folder(), m_root + "/b", 3000);
    QVERIFY(!RowTexts(panel.dirs).contains("deep"));

    MakeFolder(shownFolder);
    MakeFile(shownFolder + "/new.txt");
    QTRY_VERIFY_WITH_TIMEOUT(RowTexts(panel.dirs).contains("deep"), 3000);
    // The row number is looked up at the moment of opening, since rows can shift when the folder
    // list fills again.
    panel.dirs.OpenRow(int(RowTexts(panel.dirs).indexOf("deep")));
    QCOMPARE(panel.dirs.Folder(), shownFolder);
    QCOMPARE(FileRows(panel.files), QStringList{"new.txt"});
    // A file made after opening tests that the new folder is followed, not the reading done when
    // it was opened.
    MakeFile(shownFolder + "/newer.txt");
    QTRY_COMPARE_WITH_TIMEOUT(FileRows(panel.files), (QStringList{"new.txt", "newer.txt"}), 3000);

    // Gone and made again faster than the list follows: the new folder's
    // files show, and its changes are followed.
    std::filesystem::remove_all(shownFolder);
    // No events run between the removal and the making, so the panel can find the path present
    // again and stay in it; Folder() is checked for that below.
    MakeFolder(shownFolder);
    MakeFile(shownFolder + "/again.txt");
    QTRY_COMPARE_WITH_TIMEOUT(FileRows(panel.files), QStringList{"again.txt"}, 3000);
    QCOMPARE(panel.dirs.Folder(), shownFolder);
    MakeFile(shownFolder + "/later.txt");
    QTRY_COMPARE_WITH_TIMEOUT(FileRows(panel.files), (QStringList{"again.txt", "later.txt"}), 3000);
}

QTEST_MAIN(tst_dirpanel)
#include "tst_dirpanel.moc"
