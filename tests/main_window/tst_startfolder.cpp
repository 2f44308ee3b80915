#include "../platform/DialogAnswer.h"
#include "ProgramInfo.h"
#include "TApplication.h"
#include "TDirectoryListBox.h"
#include "TDriveComboBox.h"
#include "TFileListBox.h"
#include "TForm1.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

// Where both pages of the main window start: an installed program must not
// offer the system's programs for renaming, a user's own copy shows its folder.
class tst_startfolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bothPagesStart_data();
    void bothPagesStart();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_copy;
};

static bool Touch(const QString& path)
{
    const int fd = ::open(path.toUtf8().constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void tst_startfolder::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_copy.isValid());
    QVERIFY(Touch(m_home.filePath(QStringLiteral("в-домашнем.txt"))));
    QVERIFY(Touch(m_copy.filePath(QStringLiteral("Korvalo"))));
}

void tst_startfolder::bothPagesStart_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("home");

    QTest::newRow("installed in /usr/bin") << QStringLiteral("/usr/bin/") << true;
    QTest::newRow("installed in /usr/local/bin") << QStringLiteral("/usr/local/bin/") << true;
    QTest::newRow("installed in /opt") << QStringLiteral("/opt/korvalo/bin/") << true;
    QTest::newRow("user's copy") << m_copy.path() + QLatin1Char('/') << false;
}

void tst_startfolder::bothPagesStart()
{
    QFETCH(QString, programDir);
    QFETCH(bool, home);

    const std::string savedProgramDir = ProgramDir;
    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        ProgramDir = savedProgramDir;
        qputenv("HOME", savedHome);
    });
    ProgramDir = programDir.toStdString();
    qputenv("HOME", m_home.path().toUtf8());

    // A folder that cannot be entered would show an error report; none may come.
    DialogAnswer::Seen report;
    DialogAnswer::Next(
        [&](QDialog* dialog) {
            report = DialogAnswer::Look(dialog);
            DialogAnswer::Key(dialog, Qt::Key_Return);
        },
        2000);
    auto form = std::make_unique<TForm1>();
    QVERIFY2(!report.Shown, qPrintable(report.Text));

    const QString expected = home ? m_home.path() : m_copy.path();
    const QString marker = home ? QStringLiteral("в-домашнем.txt") : QStringLiteral("Korvalo");
    QCOMPARE(form->TN1->currentIndex(), 0);
    for (const auto& [dirs, files] : {std::pair{form->DirectoryListBox1, form->FileListBox1},
                                      std::pair{form->DirectoryListBox2, form->FileListBox2}}) {
        QCOMPARE(QString::fromStdString(dirs->Folder()), expected);
        QCOMPARE(QString::fromStdString(files->Directory()), expected);
        QStringList rows;
        for (int i = 0; i < files->Count(); ++i)
            rows << files->DisplayItem(i);
        QCOMPARE(rows, QStringList{marker});
    }
    QCOMPARE(form->DriveComboBox2->Drive(), form->DriveComboBox1->Drive());
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    tst_startfolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startfolder.moc"
