#include "renaming/FolderListing.h"
#include "platform/FileServices.h"
#include "platform/OpenFolder.h"
#include "tests/platform/FuseVolume.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Opening a folder never changes it: names that look like this program's
// temporary names, and journals that do not describe a move of ours in that
// folder, are left exactly as they are, inside the folder and outside it.
namespace {

void Write(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY2(fd >= 0, path.c_str());
    QCOMPARE(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
}

std::string Hex(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

// Every entry under root with its kind, size and content, links not followed.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    static std::map<std::string, std::string>* out;
    std::map<std::string, std::string> result;
    out = &result;
    ::nftw(
        root.c_str(),
        [](const char* path, const struct stat* st, int, struct FTW*) {
            std::string what = std::to_string(st->st_mode) + ":" + std::to_string(st->st_size);
            if (S_ISREG(st->st_mode) && st->st_size < 4096) {
                QFile f(QFile::decodeName(path));
                if (f.open(QIODevice::ReadOnly)) {
                    // Appended piece by piece: GCC 12 at -O3 takes ":" + a
                    // temporary for an overlapping copy (-Wrestrict, GCC bug 105329).
                    what += ':';
                    what += f.readAll().toStdString();
                }
            }
            (*out)[path] = what;
            return 0;
        },
        16, FTW_PHYS);
    return result;
}

} // namespace

class tst_listingrecovery : public QObject {
    Q_OBJECT

    QTemporaryDir m_state;
    std::vector<std::unique_ptr<FuseVolume>> m_volumes;
    int m_rowsOnVolumes = 0;
    // The move journals that the listings found damaged, as told to the file list.
    std::vector<std::string> m_damaged;

    // The folder's files as the file list reads them.
    QStringList Listed(const std::string& folder)
    {
        FileListing listing = ReadFileListing(folder);
        m_damaged.insert(m_damaged.end(), listing.recovery.damagedJournals.begin(), listing.recovery.damagedJournals.end());
        const NameTable& names = listing.files;
        QStringList out;
        for (std::uint32_t i = 0; i < names.Size(); ++i)
            out << QString::fromStdString(std::string(names.At(i)));
        out.sort();
        return out;
    }

    // A journal of a process that is gone, holding one record for the folder.
    void WriteJournal(const std::string& folder, const std::string& token, const std::string& oldName,
                      const std::string& newName)
    {
        const OpenFolder open(folder);
        QVERIFY(open.IsOpen());
        struct stat st {};
        const std::string temp = ".korvalo~" + token;
        // The entry as it was when the move began: parked, or still under its old name.
        if (::lstat((folder + "/" + temp).c_str(), &st) != 0)
            ::lstat((folder + "/" + oldName).c_str(), &st);
        const FolderIdentity& id = open.Identity();
        const std::string dir = QFile::encodeName(m_state.path()).toStdString() + "/korvalo";
        QDir().mkpath(QFile::decodeName(dir.c_str()));
        ::chmod(dir.c_str(), 0700);
        const auto field = [](const std::string& text) { return text.empty() ? std::string("-") : Hex(text); };
        const std::string line = "P " + token + " " + std::to_string(id.fsType) + " " + std::to_string(id.fsid) + " "
            + std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + field(id.volume) + " " + field(id.path) + " "
            + std::to_string(st.st_mode & S_IFMT) + " "
            + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " "
            + std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) + " " + Hex(oldName) + " "
            + Hex(temp) + " " + Hex(newName) + " 0\n";
        Write(dir + "/1-" + token + ".journal", "korvalo-journal 2\n" + line);
    }

    static QStringList Sorted(const NameTable& names)
    {
        QStringList sorted;
        for (std::size_t i = 0; i < names.Size(); ++i)
            sorted << QString::fromStdString(std::string(names.At(i)));
        sorted.sort();
        return sorted;
    }

private Q_SLOTS:
    // The one read of a listing gives the folders beside the files, the
    // same ones a folder list reads by itself.
    void listingReadsTheFoldersBesideTheFiles()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string dir = tmp.path().toStdString();
        Write(dir + "/file.txt", "x");
        Write(dir + "/.hidden.txt", "x");
        for (const char* folder : {"sub", ".hidden.d"})
            QCOMPARE(::mkdir((dir + "/" + folder).c_str(), 0755), 0);
        for (const auto& [target, name] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"sub", "to sub"}, {"file.txt", "to file"}, {"nowhere", "dangling"}})
            QCOMPARE(::symlink(target, (dir + "/" + name).c_str()), 0);
        QCOMPARE(::mkfifo((dir + "/fifo").c_str(), 0644), 0);

        const FileListing listing = ReadFileListing(dir);
        QCOMPARE(Sorted(listing.files), (QStringList{"file.txt", "to file"}));
        QCOMPARE(Sorted(listing.folders), (QStringList{"sub", "to sub"}));
        QCOMPARE(Sorted(listing.files), Sorted(ReadFolderEntries(dir, EntryKind::File)));
        QCOMPARE(Sorted(listing.folders), Sorted(ReadFolderEntries(dir, EntryKind::Folder)));
    }

    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
        // The file systems of removable media, where moves go through hidden names.
        for (const FuseVolume::Kind kind : {FuseVolume::ExFat, FuseVolume::Ntfs3g, FuseVolume::Ext2Fuse})
            m_volumes.push_back(std::make_unique<FuseVolume>(kind));
    }

    // The one thing a listing finishes: a move that a journal of a process
    // now gone recorded for this folder and this very file.
    void recordedMoveIsFinished_data()
    {
        QTest::addColumn<bool>("newTaken");
        QTest::addColumn<bool>("oldTaken");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("landed");
        QTest::newRow("new name free") << false << false << false << QStringList{"a.txt", "y.txt"} << "y.txt";
        QTest::newRow("new name taken meanwhile") << true << false << false << QStringList{"a.txt", "x.txt", "y.txt"}
                                                  << "x.txt";
        // Both names taken meanwhile: beside them, rather than hidden.
        QTest::newRow("both names taken meanwhile")
            << true << true << false << QStringList{"a.txt", "x.txt", "y (2).txt", "y.txt"} << "y (2).txt";
        // Killed between the second link and the old name's removal: one file, two names.
        QTest::newRow("under both names") << false << false << true << QStringList{"a.txt", "y.txt"} << "y.txt";
    }
    void recordedMoveIsFinished()
    {
        QFETCH(bool, newTaken);
        QFETCH(bool, oldTaken);
        QFETCH(bool, linked);
        QFETCH(QStringList, listed);
        QFETCH(QString, landed);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string folder = QFile::encodeName(tmp.path()).toStdString();
        const std::string token = "fedcba9876543210fedcba9876543210";
        Write(folder + "/a.txt", "a");
        if (linked) {
            Write(folder + "/x.txt", "parked");
            QCOMPARE(::link((folder + "/x.txt").c_str(), (folder + "/y.txt").c_str()), 0);
        } else {
            Write(folder + "/.korvalo~" + token, "parked");
        }
        WriteJournal(folder, token, "x.txt", "y.txt");
        if (newTaken)
            Write(folder + "/y.txt", "theirs");
        if (oldTaken)
            Write(folder + "/x.txt", "theirs");
        const FileListing listing = ReadFileListing(folder);
        QCOMPARE(Sorted(listing.files), listed);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), listed.size());
        QFile parked(tmp.filePath(landed));
        QVERIFY(parked.open(QIODevice::ReadOnly));
        QCOMPARE(parked.readAll(), QByteArray("parked"));
        // Told where it landed when that is beside its names, else nothing.
        QCOMPARE(listing.recovery.landedAside.size(), std::size_t(newTaken && oldTaken));
        if (newTaken && oldTaken) {
            const MoveLandedAside& told = listing.recovery.landedAside.front();
            QCOMPARE(told.oldName, std::string("x.txt"));
            QCOMPARE(told.newName, std::string("y.txt"));
            QCOMPARE(told.landedAs, std::string("y (2).txt"));
        }
        QVERIFY(listing.recovery.unfinished.empty());
        // The dead process's journal is gone once nothing in it is left to do.
        QVERIFY(!QFile::exists(m_state.path() + "/korvalo/1-" + QString::fromStdString(token) + ".journal"));
    }

    // A move parked in a folder below the one opened is told as unfinished
    // there; once the folder that holds its file has been opened and the
    // move finished, it is unfinished no more, and is not to be told.
    void unfinishedUntilItsFolderIsOpened()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string top = QFile::encodeName(tmp.path()).toStdString();
        const std::string folder = top + "/DCIM";
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        const std::string token = "0123456789abcdef0123456789abcdef";
        Write(folder + "/.korvalo~" + token, "parked");
        WriteJournal(folder, token, "x.txt", "y.txt");

        const FileListing above = ReadFileListing(top);
        QCOMPARE(above.recovery.unfinished.size(), std::size_t(1));
        const UnfinishedMove& move = above.recovery.unfinished.front();
        QCOMPARE(move.newName, std::string("y.txt"));
        QVERIFY(MoveUnfinished(move));
        QCOMPARE(Listed(folder), QStringList{"y.txt"});
        QVERIFY(!MoveUnfinished(move));
    }

    // A journal that holds nothing but its header, left by a process killed
    // before it finished a move, goes at the next listing; one whose process
    // is at work (its lock held) stays.
    void emptyJournalGoes_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("process gone") << false;
        QTest::newRow("process at work") << true;
    }
    void emptyJournalGoes()
    {
        QFETCH(bool, locked);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string dir = QFile::encodeName(m_state.path()).toStdString() + "/korvalo";
        QDir().mkpath(QFile::decodeName(dir.c_str()));
        ::chmod(dir.c_str(), 0700);
        const std::string journal = dir + "/7-" + QUuid::createUuid().toString(QUuid::Id128).toStdString() + ".journal";
        Write(journal, "korvalo-journal 2\n");
        const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        if (locked)
            QCOMPARE(::flock(fd, LOCK_EX), 0);
        Listed(QFile::encodeName(tmp.path()).toStdString());
        ::close(fd);
        QCOMPARE(QFile::exists(QFile::decodeName(journal.c_str())), locked);
        ::unlink(journal.c_str());
    }

    void craftedFolderChangesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("volume"); // 0: the temporary folder's own; else m_volumes[volume - 1]
        const char* rows[] = {"note leading out of the folder", "note with an absolute path", "old-style name",
                              "old-style name with a file name in it", "a user's own note", "name of ours, no record",
                              "FIFO named like a temporary name", "FIFO named like a note", "large sparse note",
                              "symlink named like a temporary name", "journal record leading out",
                              "journal record with ..", "journal record over 255 bytes",
                              "journal record for another file", "journal from a newer version"};
        const char* volumes[] = {"", "exfat: ", "ntfs-3g: ", "ext2-fuse: "};
        for (int volume = 0; volume < 4; ++volume)
            for (const char* row : rows)
                QTest::addRow("%s%s", volumes[volume], row) << QString(row) << volume;
    }
    void craftedFolderChangesNothing()
    {
        QFETCH(QString, what);
        QFETCH(int, volume);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        std::string root = QFile::encodeName(tmp.path()).toStdString();
        if (volume > 0) {
            const FuseVolume& mounted = *m_volumes[std::size_t(volume - 1)];
            if (!mounted.ok())
                QSKIP(qPrintable(mounted.skipReason()));
            root = mounted.root() + "/" + std::to_string(++m_rowsOnVolumes);
            QCOMPARE(::mkdir(root.c_str(), 0755), 0);
        }
        // What the volume cannot hold (FIFOs, links and sparse files on exFAT) is no case there.
        // On the test's own folder a failure to make it is checked right after.
        const auto canHold = [&](bool made) { return made || volume == 0; };
        const std::string folder = root + "/folder";
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        QCOMPARE(::mkdir((root + "/outside").c_str(), 0755), 0);
        Write(folder + "/a.txt", "a");
        Write(folder + "/config", "config");
        // A token of its own for each row, as every move draws one: a record
        // this process still holds from an earlier row must not meet this one.
        const std::string token = QUuid::createUuid().toString(QUuid::Id128).toStdString();
        const std::string temp = folder + "/.korvalo~" + token;
        if (what == "note leading out of the folder") {
            Write(folder + "/.korvalo~#1", "evil");
            Write(folder + "/.korvalo~#1.mv", std::string("../outside/evil.desktop") + '\0' + "x");
        } else if (what == "note with an absolute path") {
            Write(folder + "/.korvalo~#1", "evil");
            Write(folder + "/.korvalo~#1.mv", root + "/outside/evil" + '\0');
        } else if (what == "old-style name") {
            Write(folder + "/.korvalo~5~a.txtb.txt", "hidden");
        } else if (what == "old-style name with a file name in it") {
            Write(folder + "/.korvalo~6~configsecret", "secret");
        } else if (what == "a user's own note") {
            Write(folder + "/.korvalo~#diary.mv", "dear diary");
        } else if (what == "name of ours, no record") {
            Write(temp, "theirs");
        } else if (what == "FIFO named like a temporary name") {
            if (!canHold(::mkfifo(temp.c_str(), 0600) == 0))
                QSKIP("the volume holds no FIFO");
            QVERIFY(QFileInfo::exists(QString::fromStdString(temp)));
        } else if (what == "FIFO named like a note") {
            Write(folder + "/.korvalo~#1", "x");
            if (!canHold(::mkfifo((folder + "/.korvalo~#1.mv").c_str(), 0600) == 0))
                QSKIP("the volume holds no FIFO");
            QVERIFY(QFileInfo::exists(QString::fromStdString(folder + "/.korvalo~#1.mv")));
        } else if (what == "large sparse note") {
            Write(folder + "/.korvalo~#1", "x");
            Write(folder + "/.korvalo~#1.mv", "");
            if (!canHold(::truncate((folder + "/.korvalo~#1.mv").c_str(), off_t(1) << 30) == 0))
                QSKIP("the volume holds no sparse file");
            QCOMPARE(QFileInfo(QString::fromStdString(folder + "/.korvalo~#1.mv")).size(), qint64(1) << 30);
        } else if (what == "symlink named like a temporary name") {
            if (!canHold(::symlink("../outside", temp.c_str()) == 0))
                QSKIP("the volume holds no symlink");
            QVERIFY(QFileInfo(QString::fromStdString(temp)).isSymLink());
        } else if (what == "journal record leading out") {
            Write(temp, "parked");
            WriteJournal(folder, token, "a.txt", "../outside/evil");
        } else if (what == "journal record with ..") {
            Write(temp, "parked");
            WriteJournal(folder, token, "..", "b.txt");
        } else if (what == "journal record over 255 bytes") {
            Write(temp, "parked");
            WriteJournal(folder, token, "x.txt", std::string(256, 'n'));
        } else if (what == "journal record for another file") {
            Write(temp, "parked");
            WriteJournal(folder, token, "x.txt", "y.txt");
            Write(temp, "another file now");
        } else if (what == "journal from a newer version") {
            Write(temp, "parked");
            WriteJournal(folder, token, "x.txt", "y.txt");
            const std::string dir = QFile::encodeName(m_state.path()).toStdString() + "/korvalo";
            Write(dir + "/1-" + token + ".journal", "korvalo-journal 3\n");
        }
        m_damaged.clear();
        const auto before = Snapshot(root);
        Listed(folder);
        const std::vector<std::string> recovered = RecoverMoves(folder + "/").damagedJournals;
        m_damaged.insert(m_damaged.end(), recovered.begin(), recovered.end());
        QCOMPARE(Snapshot(root), before);
        QCOMPARE(Listed(folder), (QStringList{"a.txt", "config"}));
        // A damaged journal is told once, then set aside or dropped.
        if (what.startsWith("journal") && what != "journal record for another file") {
            QVERIFY(!m_damaged.empty());
            QVERIFY(RecoverMoves(folder).empty());
        }
        QDir(QFile::decodeName((QFile::encodeName(m_state.path()).toStdString() + "/korvalo").c_str()))
            .removeRecursively();
    }
};

QTEST_GUILESS_MAIN(tst_listingrecovery)
#include "tst_listingrecovery.moc"
