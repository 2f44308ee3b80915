// The existence test for many names of one folder: the same answers as
// FileExistsAt, the walk's test, on each kind of volume, whether it answers
// from one listing or asks the folder for each name.
#include <QtTest>

#include "platform/FileServices.h"
#include "platform/FolderExistence.h"
#include "platform/OpenFolder.h"
#include "tests/platform/FuseVolume.h"
#include "tests/support/Bytes.h"
#include "tests/support/SmallTmpfs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// How a volume compares the names looked up in it.
enum class Lookups { Exact, FoldCase };

// Whether literal names are to be answered from the listing there.
enum class FromListing { No, Yes, Either };

struct Volume {
    QString fs;
    Lookups lookups;
    FromListing fromListing;
};

} // namespace

class tst_folderexistence : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    std::unique_ptr<SmallTmpfs> m_tmpfs;
    std::unique_ptr<FuseVolume> m_ext4;
    std::unique_ptr<FuseVolume> m_exfat;
    std::unique_ptr<FuseVolume> m_ext2Fuse;
    std::unique_ptr<FuseVolume> m_ntfs;
    // The fixture on each volume, made once, and which of its entries the volume took.
    std::map<QString, std::string> m_roots;
    std::map<QString, std::set<std::string>> m_made;

    static QList<Volume> Volumes()
    {
        // The host's temporary folder: whatever volume it is on (without root, the only one).
        return {{"host", Lookups::Exact, FromListing::Either},
                {"tmpfs", Lookups::Exact, FromListing::Yes},
                {"ext4", Lookups::Exact, FromListing::Yes},
                {"exfat", Lookups::FoldCase, FromListing::No},
                {"ext2-fuse", Lookups::Exact, FromListing::No},
                {"ntfs-3g", Lookups::Exact, FromListing::No}};
    }

    // The fixture's folder on fs, or "" with why not: the files file.txt,
    // .hidden, отчёт.doc, what?.doc, noext and one not valid UTF-8, the
    // folders dir.d and new.txt, and the symlinks linkdir -> dir.d,
    // linkfile -> file.txt, dangling -> nowhere and linknew.txt -> new.txt,
    // each where the volume takes it.
    std::string Fixture(const QString& fs, QString& skip)
    {
        if (const auto it = m_roots.find(fs); it != m_roots.end())
            return it->second;
        std::string root;
        if (fs == "host") {
            root = Bytes(QFile::encodeName(m_work.filePath("host")));
        } else if (fs == "tmpfs") {
            if (!m_tmpfs->ok()) {
                skip = m_tmpfs->skipReason();
                return {};
            }
            root = Bytes(QFile::encodeName(m_work.filePath("tmpfs")));
        } else {
            const FuseVolume* v = fs == "ext4" ? m_ext4.get()
                : fs == "exfat"                ? m_exfat.get()
                : fs == "ext2-fuse"            ? m_ext2Fuse.get()
                                               : m_ntfs.get();
            if (!v->ok()) {
                skip = fs + ": " + v->skipReason();
                return {};
            }
            root = v->root();
        }
        root += "/names";
        if (::mkdir(root.c_str(), 0755) != 0) {
            skip = fs + ": cannot make the fixture's folder";
            return {};
        }
        std::set<std::string>& made = m_made[fs];
        for (const char* name : {"file.txt", ".hidden", "отчёт.doc", "\xCF\xF0.txt", "what?.doc", "noext"})
            if (WriteFile(root + "/" + name))
                made.insert(name);
        for (const char* name : {"dir.d", "new.txt"})
            if (::mkdir((root + "/" + name).c_str(), 0755) == 0)
                made.insert(name);
        for (const auto& [target, name] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"dir.d", "linkdir"}, {"file.txt", "linkfile"}, {"nowhere", "dangling"}, {"new.txt", "linknew.txt"}})
            if (::symlink(target, (root + "/" + name).c_str()) == 0)
                made.insert(name);
        m_roots[fs] = root;
        return root;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QVERIFY(QDir().mkpath(m_work.filePath("tmpfs")));
        QVERIFY(QDir().mkpath(m_work.filePath("host")));
        m_tmpfs = std::make_unique<SmallTmpfs>(Bytes(QFile::encodeName(m_work.filePath("tmpfs"))), "1m");
        m_ext4 = std::make_unique<FuseVolume>(FuseVolume::Ext4SmallInodes);
        m_exfat = std::make_unique<FuseVolume>(FuseVolume::ExFat);
        m_ext2Fuse = std::make_unique<FuseVolume>(FuseVolume::Ext2Fuse);
        m_ntfs = std::make_unique<FuseVolume>(FuseVolume::Ntfs3g);
    }

    void cleanupTestCase()
    {
        // QTemporaryDir cannot remove a name that is not valid UTF-8.
        if (const auto host = m_roots.find("host"); host != m_roots.end())
            ::nftw(host->second.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); },
                   16, FTW_DEPTH | FTW_PHYS);
        m_roots.clear();
        m_ntfs.reset();
        m_ext2Fuse.reset();
        m_exfat.reset();
        m_ext4.reset();
        m_tmpfs.reset();
    }

    // Each row asks one name on one volume; the questions of one volume go
    // to one test, as a preview asks them, so that the later ones are
    // answered from what the first one read.
    void sameAsTheWalk_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("patternLength"); // -1: the whole name
        QTest::addColumn<QByteArray>("needs");  // the entry of the fixture the row is about
        QTest::addColumn<bool>("exists");       // where lookups are exact
        QTest::addColumn<bool>("existsFolding"); // where they fold case
        QTest::addColumn<bool>("folder");        // FolderAt, where lookups are exact
        QTest::addColumn<bool>("folderFolding"); // where they fold case

        struct Row {
            const char* what;
            QByteArray name;
            int patternLength;
            QByteArray needs;
            bool exists;
            bool existsFolding;
            bool folder; // FolderAt, the name taken literally
            bool folderFolding;
        };
        // Literal names as the extension page asks them: the typed
        // extension (here ".txt", ".doc" or none) is the pattern part.
        const Row rows[] = {
            {"file", "file.txt", 4, "file.txt", true, true, false, false},
            {"file in other case", "FILE.TXT", 4, "file.txt", false, true, false, false},
            {"cyrillic in other case", "ОТЧЁТ.DOC", 4, "отчёт.doc", false, true, false, false},
            {"missing", "missing.txt", 4, "", false, false, false, false},
            {"folder", "dir.d", 0, "dir.d", false, false, true, true},
            {"folder under the new name", "new.txt", 4, "new.txt", false, false, true, true},
            {"folder in other case", "NEW.TXT", 4, "new.txt", false, false, false, true},
            {"symlink to folder", "linkdir", 0, "linkdir", false, false, true, true},
            {"symlink to a folder under the new name", "linknew.txt", 4, "linknew.txt", false, false, true, true},
            {"symlink to file", "linkfile", 0, "linkfile", true, true, false, false},
            {"dangling symlink", "dangling", 0, "dangling", true, true, false, false},
            {"hidden", ".hidden", 0, ".hidden", true, true, false, false},
            {"not valid UTF-8", "\xCF\xF0.txt", 4, "\xCF\xF0.txt", true, true, false, false},
            {"question mark in the stem", "what?.doc", 4, "what?.doc", true, true, false, false},
            {"star in the stem", "wh*.doc", 4, "what?.doc", false, false, false, false},
            {"empty name", "", 0, "", false, false, false, false},
            {"dot", ".", 0, "", false, false, false, false},
            {"dot dot", "..", 0, "", false, false, false, false},
            // The system reads a name up to a NUL.
            {"a name with a NUL", QByteArray("file.txt\0.x", 10), 2, "file.txt", true, true, false, false},
            {"a whole name as a pattern", "*", -1, "file.txt", true, true, false, false},
            {"pattern of folders only", "*.d", -1, "dir.d", false, false, false, false},
            {"pattern of a symlink to a folder only", "linkd*", -1, "linkdir", false, false, false, false},
            {"stem and pattern", "file.t?t", 4, "file.txt", true, true, false, false},
            {"stem in other case and pattern", "FILE.*", 2, "file.txt", true, true, false, false},
            {"stem with a question mark and pattern", "what?.*", 2, "what?.doc", true, true, false, false},
            {"stem of no entry and pattern", "wha.*", 2, "", false, false, false, false},
            {"stem of a folder and pattern", "dir.*", 2, "dir.d", false, false, false, false},
            {"stem of a name without extension, star extension", "noext.*", 2, "noext", true, true, false, false},
            {"stem not valid UTF-8 and pattern", "\xCF\xF0.*", 2, "\xCF\xF0.txt", true, true, false, false},
            {"cyrillic stem in other case and pattern", "ОТЧЁТ.d?c", 4, "отчёт.doc", true, true, false, false},
            {"empty stem and pattern", ".hid*", 5, ".hidden", true, true, false, false},
        };
        for (const Volume& v : Volumes())
            for (const Row& r : rows)
                QTest::addRow("%s: %s", qPrintable(v.fs), r.what)
                    << v.fs << r.name << r.patternLength << r.needs << r.exists << r.existsFolding << r.folder
                    << r.folderFolding;
    }

    void sameAsTheWalk()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, name);
        QFETCH(int, patternLength);
        QFETCH(QByteArray, needs);
        QFETCH(bool, exists);
        QFETCH(bool, existsFolding);
        QFETCH(bool, folder);
        QFETCH(bool, folderFolding);
        QString skip;
        const std::string root = Fixture(fs, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        if (!needs.isEmpty() && m_made[fs].count(Bytes(needs)) == 0)
            QSKIP(qPrintable(fs + ": the volume does not take " + QString::fromUtf8(needs)));
        Volume volume{};
        for (const Volume& v : Volumes())
            if (v.fs == fs)
                volume = v;
        const std::size_t length = patternLength < 0 ? std::string::npos : std::size_t(patternLength);
        const OpenFolder open(root);
        QVERIFY(open.IsOpen());
        FolderExistence existence(open);
        // The questions before it, as a preview asks them, then this one.
        for (const char* earlier : {"missing.txt", "file.txt", "*.none"})
            QCOMPARE(existence.Exists(earlier, std::string::npos), FileExistsAt(open, earlier));
        const bool folding = volume.lookups == Lookups::FoldCase;
        const bool expected = folding ? existsFolding : exists;
        QCOMPARE(FileExistsAt(open, Bytes(name), length), expected);
        QCOMPARE(existence.Exists(Bytes(name), length), expected);
        if (volume.fromListing != FromListing::Either)
            QCOMPARE(existence.LiteralsFromListing(), volume.fromListing == FromListing::Yes);
        // What a move onto the name would find: asked right after Exists, as
        // a preview asks it, and by itself first.
        const bool expectedFolder = folding ? folderFolding : folder;
        QCOMPARE(existence.FolderAt(Bytes(name)), expectedFolder);
        QCOMPARE(FolderExistence(open).FolderAt(Bytes(name)), expectedFolder);
    }

    // The listing is read once, at the first question: a name made later is
    // not seen by the test made before it, whichever way it answers.
    void oneListingForAllNames()
    {
        QString skip;
        const std::string root = Fixture("tmpfs", skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        const OpenFolder folder(root);
        FolderExistence existence(folder);
        QVERIFY(existence.LiteralsFromListing());
        QVERIFY(!existence.Exists("later.txt"));
        QVERIFY(WriteFile(root + "/later.txt"));
        QVERIFY(FileExistsAt(folder, "later.txt"));
        QVERIFY(!existence.Exists("later.txt"));
        QVERIFY(!existence.Exists("later.t?t", 4));
        QVERIFY(FolderExistence(folder).Exists("later.t?t", 4));
        QCOMPARE(::unlink((root + "/later.txt").c_str()), 0);
    }
};

QTEST_GUILESS_MAIN(tst_folderexistence)
#include "tst_folderexistence.moc"
