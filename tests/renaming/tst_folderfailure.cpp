#include "name_rules/NameRules.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/RenameTexts.h"
#include "tests/platform/FuseVolume.h"
#include "tests/renaming/ForwardingHeldFolder.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/FakeStatus.h"
#include "tests/renaming/RenamingFixture.h"

#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The real file services, except that the move of one name fails as given
// (every move of a held folder goes through its Move).
class FailingFileServices : public PlatformFileServices {
public:
    FailingFileServices(std::string failingName, MoveResult failure)
        : m_failingName(std::move(failingName)), m_failure(std::move(failure))
    {
    }
    std::unique_ptr<IHeldFolder> Hold(const std::string& folderPrefix) override
    {
        return std::make_unique<Held>(PlatformFileServices::Hold(folderPrefix), *this);
    }

private:
    class Held : public ForwardingHeldFolder {
    public:
        Held(std::unique_ptr<IHeldFolder> held, const FailingFileServices& files)
            : ForwardingHeldFolder(std::move(held)), m_files(files)
        {
        }
        MoveResult Move(const std::string& oldName, const std::string& newName) override
        {
            if (oldName == m_files.m_failingName)
                return m_files.m_failure;
            return ForwardingHeldFolder::Move(oldName, newName);
        }

    private:
        const FailingFileServices& m_files;
    };

    std::string m_failingName;
    MoveResult m_failure;
};

} // namespace

// A walk whose folder fails as a whole (deleted, read-only) shows one message
// naming the folder and the cause, ends, and re-reads the list; a failure of
// one file keeps its own message.
class tst_folderfailure : public RenamingFixture {
    Q_OBJECT

    std::string m_walked;

    static Names Many()
    {
        Names names;
        for (int i = 0; i < 200; ++i)
            names.push_back("file " + std::to_string(1000 + i) + ".txt");
        return names;
    }

    void RunCommand(const QString& command, FakePanel& panel, FakeStatus& status)
    {
        if (command == "case")
            CaseRenaming({panel, m_dialogs, m_files, m_state, &status}, [] { return NameCase::Upper; }).RenameList();
        else
            ExtRenaming({panel, m_dialogs, m_files, m_state, &status}, [] { return std::string("dat"); })
                .RenameList();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Begin());
        m_walked = m_folder + "/карта";
        MakeFolder(m_folder, "карта");
    }
    void cleanup()
    {
        ::umount2(m_walked.c_str(), MNT_DETACH);
        End();
    }

    void folderFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        for (const QString command : {"case", "ext"}) {
            QTest::newRow(qPrintable(command + ", deleted before the walk")) << command << "deleted" << "папка удалена";
            QTest::newRow(qPrintable(command + ", deleted during the walk")) << command << "deleted during" << "папка удалена";
            QTest::newRow(qPrintable(command + ", read-only")) << command << "read-only" << "том доступен только для чтения";
            // Another user's folder: one message with the reason, not one per file.
            QTest::newRow(qPrintable(command + ", another user's folder")) << command << "not ours" << "нет прав на запись в неё";
            QTest::newRow(qPrintable(command + ", immutable folder")) << command << "immutable" << "изменения в ней запрещены";
            // On exFAT every move but a case-only one needs a record in the state folder first.
            QTest::newRow(qPrintable(command + ", no journal on exFAT")) << command << "no journal" << "";
        }
    }
    void folderFails()
    {
        QFETCH(QString, command);
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        std::unique_ptr<FuseVolume> stick;
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        const auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        if (failure == "no journal") {
            stick = std::make_unique<FuseVolume>(FuseVolume::ExFat);
            if (!stick->ok())
                QSKIP(qPrintable(stick->skipReason()));
            m_walked = stick->root() + "/карта";
            QCOMPARE(::mkdir(m_walked.c_str(), 0755), 0);
            // A state folder that cannot be made.
            qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdString(m_folder) + "/file"));
            MakeFiles(m_folder, {"file"});
        }
        MakeFiles(m_walked, Many());
        FakePanel panel(m_walked);
        QCOMPARE(panel.Count(), 200);

        if (failure == "deleted") {
            EmptyFolder(m_walked);
            QCOMPARE(::rmdir(m_walked.c_str()), 0);
        } else if (failure == "deleted during") {
            // The first row is a file gone meanwhile: its own message, while
            // which the folder goes.
            QCOMPARE(::unlink((m_walked + "/" + panel.rows[0]).c_str()), 0);
            m_dialogs.onCall = [&] {
                m_dialogs.onCall = nullptr;
                EmptyFolder(m_walked);
                ::rmdir(m_walked.c_str());
            };
        } else if (failure == "read-only") {
            if (::geteuid() != 0 || ::mount(m_walked.c_str(), m_walked.c_str(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("a read-only bind mount needs root");
            if (::mount(nullptr, m_walked.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                QSKIP("the bind mount cannot be made read-only here");
        }
        // As another user, in this thread alone (the raw call, not glibc's
        // for every thread), so that root's own rights come back after.
        bool actsAsOther = false;
        const auto backToRoot = qScopeGuard([&] {
            if (actsAsOther)
                QCOMPARE(::syscall(SYS_setresuid, -1, 0, -1), 0L);
        });
        // Made immutable (chattr +i): not even root may add or remove a name.
        const auto setImmutable = [&](bool on) {
            const int fd = ::open(m_walked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            if (fd >= 0)
                ::close(fd);
            return done;
        };
        bool immutable = false;
        const auto mutableAgain = qScopeGuard([&] {
            if (immutable)
                setImmutable(false);
        });
        if (failure == "immutable") {
            if (::geteuid() != 0 || !setImmutable(true))
                QSKIP("the folder cannot be made immutable here (needs root and a file system that has the flag)");
            immutable = true;
        }
        if (failure == "not ours") {
            if (::geteuid() != 0)
                QSKIP("acting as another user needs root");
            QCOMPARE(::chmod(m_folder.c_str(), 0755), 0);
            QCOMPARE(::chmod(m_walked.c_str(), 0755), 0);
            QCOMPARE(::syscall(SYS_setresuid, -1, 65534, -1), 0L);
            actsAsOther = true;
        }
        const int rereads = panel.rereads;
        FakeStatus status;

        RunCommand(command, panel, status);
        if (actsAsOther) {
            QCOMPARE(::syscall(SYS_setresuid, -1, 0, -1), 0L);
            actsAsOther = false;
        }
        if (failure == "not ours" || failure == "immutable")
            QCOMPARE(FileNames(m_walked), Sorted(Many()));

        // Without its journal the message names the state folder, not the volume.
        const QString folderText = failure == "no journal"
            ? QStringLiteral("Нельзя записать журнал переименований в папку \"") + QString::fromStdString(m_folder)
                + QStringLiteral("/file/korvalo\". Файлы папки \"") + QString::fromStdString(m_walked)
                + QStringLiteral("/\" остались под прежними именами. Переименование прервано.")
            : QStringLiteral("Папка \"") + QString::fromStdString(m_walked) + QStringLiteral("/\" недоступна: ") + cause
                + QStringLiteral(". Переименование прервано.");
        const QStringList texts = m_dialogs.Texts();
        if (failure == "no journal" && command == "case") {
            // A case-only move on exFAT is one rename of the same entry and
            // needs no record: the walk goes on as anywhere else.
            QVERIFY2(texts.isEmpty(), qPrintable(texts.join("\n")));
            Names upper;
            for (const std::string& name : Many())
                upper.push_back(ApplyNameCase(name, NameCase::Upper));
            QCOMPARE(FileNames(m_walked), Sorted(upper));
            return;
        }
        QCOMPARE(texts.size(), failure == "deleted during" ? 2 : 1);
        if (failure == "deleted during")
            QVERIFY2(texts.front().startsWith(QStringLiteral("Проблема с файлом : ")), qPrintable(texts.front()));
        QCOMPARE(texts.back(), folderText);
        QCOMPARE(panel.rereads, rereads + 1);
        if (failure == "no journal") {
            QCOMPARE(FileNames(m_walked), Sorted(Many()));
        }
        QCOMPARE(status.finished.size(), std::size_t(1));
        // Each message stands for a file that failed.
        QCOMPARE(WalkOutcomeText(status.finished[0]),
                 QStringLiteral("Прервано: переименовано 0 из 200, не удалось %1").arg(texts.size()));
    }

    // The message for one failed file comes from what its move returned: a
    // file left under a hidden or a temporary name is named with it, and an
    // error of the volume ends the walk with the folder's message.
    void failedMoveIsReportedFromItsResult_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("parkedAs");
        QTest::addColumn<QString>("leftAs");
        for (const QString command : {"case", "ext"}) {
            QTest::newRow(qPrintable(command + ", name taken")) << command << EEXIST << QString() << QString();
            QTest::newRow(qPrintable(command + ", left parked"))
                << command << EEXIST << QStringLiteral(".korvalo~0123456789abcdef0123456789abcdef") << QString();
            QTest::newRow(qPrintable(command + ", volume read-only")) << command << EROFS << QString() << QString();
        }
        // A case change on Windows goes through a name of the program's own.
        QTest::newRow("case, left under a temporary name")
            << "case" << EACCES << QString() << QStringLiteral("~korvalo-4242-7.tmp");
        QTest::newRow("case, volume failing, left under a temporary name")
            << "case" << EIO << QString() << QStringLiteral("~korvalo-4242-7.tmp");
    }
    void failedMoveIsReportedFromItsResult()
    {
        QFETCH(QString, command);
        QFETCH(int, error);
        QFETCH(QString, parkedAs);
        QFETCH(QString, leftAs);
        MakeFiles(m_walked, {"a.txt", "b.txt", "c.txt"});
        FakePanel panel(m_walked);
        MoveResult failed = MoveResult::Failed(error, parkedAs.toStdString());
        failed.leftAs = leftAs.toStdString();
        FailingFileServices files("b.txt", failed);
        FakeStatus status;
        if (command == "case")
            CaseRenaming({panel, m_dialogs, files, m_state, &status}, [] { return NameCase::Upper; }).RenameList();
        else
            ExtRenaming({panel, m_dialogs, files, m_state, &status}, [] { return std::string("dat"); }).RenameList();

        const std::string prefix = m_walked + "/";
        const bool walkGoesOn = error != EROFS && error != EIO;
        QString expected = walkGoesOn ? RenameProblemText(prefix, "b.txt") : FolderProblemText(prefix, error);
        if (!parkedAs.isEmpty())
            expected += QLatin1Char('\n') + ParkedText(prefix, parkedAs.toStdString(), "b.txt");
        if (!leftAs.isEmpty())
            expected += QStringLiteral("\nФайл остался под временным именем \"%1%2\"; его прежнее имя \"b.txt\".")
                            .arg(QString::fromStdString(prefix), leftAs);
        QCOMPARE(m_dialogs.Texts(), QStringList{expected});
        const std::string c = walkGoesOn ? (command == "case" ? "C.TXT" : "c.dat") : "c.txt";
        QCOMPARE(FileNames(m_walked), Sorted({command == "case" ? "A.TXT" : "a.dat", "b.txt", c}));
    }

    // A move journal found damaged as a walk takes hold of its folder is set
    // aside and handed to the walk's panel, which tells the user; once.
    void damagedJournalAtWalkStartGoesToThePanel()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        const auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const std::string journals = QFile::encodeName(state.path()).toStdString() + "/korvalo";
        QCOMPARE(::mkdir(journals.c_str(), 0700), 0);
        const std::string journal = journals + "/7-0123456789abcdef0123456789abcdef.journal";
        const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const std::string newer = "korvalo-journal 99\n";
        QCOMPARE(::write(fd, newer.data(), newer.size()), ssize_t(newer.size()));
        ::close(fd);

        MakeFiles(m_walked, {"a.txt"});
        FakePanel panel(m_walked);
        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("dat"); }).RenameList();
        QCOMPARE(panel.damagedJournals, Names{journal});
        QVERIFY(QFile::exists(QFile::decodeName((journal + ".unreadable").c_str())));
        QCOMPARE(FileNames(m_walked), Names{"a.dat"});

        ExtRenaming({panel, m_dialogs, m_files, m_state}, [] { return std::string("txt"); }).RenameList();
        QCOMPARE(panel.damagedJournals, Names{journal});
        QVERIFY(m_dialogs.Texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_folderfailure)
#include "tst_folderfailure.moc"
