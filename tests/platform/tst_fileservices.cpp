#include <QtTest>

#include "platform/FileServices.h"
#include "platform/StateFiles.h"
#include "platform/OpenFolder.h"
#include "platform/VolumeIdentityScope.h"
#include "tests/platform/FuseVolume.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScanTree.h"
#include "tests/support/SmallTmpfs.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <cstdlib>
#include <algorithm>
#include <unistd.h>

namespace {

std::string Native(const QString& path)
{
    return Bytes(QFile::encodeName(path));
}

void WriteFile(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.c_str());
    QCOMPARE(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
}

// QTemporaryDir cannot remove names that are not valid UTF-8; this one
// empties its folder on raw bytes first.
class TempFolder {
public:
    TempFolder() = default;
    ~TempFolder()
    {
        if (m_dir.isValid())
            ::nftw(QFile::encodeName(m_dir.path()).constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    std::string root() const { return Native(m_dir.path()); }

private:
    static int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
    {
        if (type == FTW_DP)
            ::rmdir(path);
        else
            ::unlink(path);
        return 0;
    }
    QTemporaryDir m_dir;
};

// The tree after a successful move of `from` to `to` (both relative).
Tree Moved(const Tree& before, const std::string& from, const std::string& to)
{
    Tree after;
    for (const auto& [key, value] : before) {
        if (key == from)
            after[to] = value;
        else if (key.compare(0, from.size() + 1, from + "/") == 0)
            after[to + key.substr(from.size())] = value;
        else
            after[key] = value;
    }
    return after;
}

// The hidden name a move parks its file under.
bool IsParkedName(const std::string& name)
{
    return name.rfind(".korvalo~", 0) == 0;
}

QString TreeText(const Tree& tree)
{
    QStringList lines;
    for (const auto& [key, value] : tree)
        lines << QString::fromUtf8(QByteArray::fromStdString(key)) + " = "
                + QString::fromUtf8(QByteArray::fromStdString(value));
    return lines.join("; ");
}

// Drops the immutable flag again, whatever the test's outcome.
class ImmutableGuard {
public:
    explicit ImmutableGuard(QString path) : m_path(std::move(path))
    {
        const QString chattr = FindTool("chattr");
        m_set = !chattr.isEmpty() && Run(chattr, {"+i", m_path}).ok;
    }
    ~ImmutableGuard()
    {
        if (m_set)
            Run(FindTool("chattr"), {"-i", m_path});
    }
    ImmutableGuard(const ImmutableGuard&) = delete;
    ImmutableGuard& operator=(const ImmutableGuard&) = delete;
    bool set() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};


// Calls that only manage the process's memory and threads; whether the
// allocator makes them can differ between runs.
bool AboutTheFiles(const QString& call)
{
    static const QStringList others = {"mmap", "munmap", "brk", "mprotect", "madvise", "mremap", "futex",
                                       "getrandom", "rt_sigaction", "rt_sigprocmask", "sched_yield",
                                       "clock_gettime", "gettid", "getpid", "exit_group"};
    return !others.contains(call);
}

// The mover's arguments; held, it moves inside the folder opened beforehand.
QStringList MoverArgs(const std::string& from, const std::string& to, bool held)
{
    QStringList args{QFile::decodeName(from.c_str()), QFile::decodeName(to.c_str())};
    if (held)
        args.prepend("--held");
    return args;
}

// The system calls a move makes on the file system, in order, as "name:n"
// (the n-th call of that name in the process): each one a point at which to
// kill the mover. succeeded tells how the move ended.
QStringList KillPoints(const QString& strace, const QStringList& moverArgs, bool& succeeded, QString& error)
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath("calls.log");
    QProcess p;
    p.start(strace, QStringList{"-qq", "-o", log, MOVE_HELPER} + moverArgs);
    p.waitForFinished(60000);
    succeeded = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "no strace log: " + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QStringList points;
    std::map<QString, int> seen;
    bool started = false;
    static const QRegularExpression call(R"(^(\w+)\()");
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto m = call.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const int n = ++seen[name];
        if (name == "getppid")
            started = true;
        else if (started && AboutTheFiles(name))
            points << name + ":" + QString::number(n);
    }
    if (points.isEmpty())
        error = "no system calls seen after the start mark: " + QString::fromLocal8Bit(p.readAllStandardError());
    return points;
}

// Empty when strace can trace a child here, else why not.
QString StraceRefusal(const QString& strace)
{
    QProcess p;
    p.start(strace, {"-qq", "-o", "/dev/null", "/bin/true"});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "strace cannot trace here: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return {};
}

// strace, found and allowed to trace here; else why not, for the skip.
QString UsableStrace(QString& strace)
{
    strace = FindTool("strace");
    if (strace.isEmpty())
        return QStringLiteral("strace not installed (see TEST_PACKAGES in tools/packages.sh)");
    return StraceRefusal(strace);
}

// The FUSE volume a row names ("exfat", "ntfs-3g", "ext2-fuse").
FuseVolume::Kind KindNamed(const QString& fs)
{
    return fs == "exfat" ? FuseVolume::ExFat : fs == "ntfs-3g" ? FuseVolume::Ntfs3g : FuseVolume::Ext2Fuse;
}

// The stick tests' one picture, there once under its old or its new name, with its bytes.
bool PictureVisibleOnce(const Tree& tree)
{
    return tree.size() == 1 && tree.begin()->second == "picture"
        && (tree.begin()->first == "IMG_0001.JPG" || tree.begin()->first == "IMG_0001.jpeg");
}

// Runs the mover and kills it on entering the given call.
bool KilledAt(const QString& strace, const QString& point, const QStringList& moverArgs)
{
    const QStringList parts = point.split(':');
    QProcess p;
    p.start(strace, QStringList{"-qq", "-o", "/dev/null", "-e", "inject=" + parts[0] + ":signal=KILL:when=" + parts[1],
                                MOVE_HELPER} + moverArgs);
    p.waitForFinished(60000);
    // strace ends itself with the signal that killed the mover.
    return p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + SIGKILL;
}

// Another program working on the same folder: a child process that, each
// time it is told, waits a given number of microseconds and then does its
// one action on the folder's files.
class OtherProgram {
public:
    enum Action { CreateNewExclusive, WriteNew, RenameOntoNew, RenameOntoOld };

    OtherProgram(Action action, std::string dir, std::string oldName, std::string newName)
    {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            Serve(action, dir + "/", oldName, newName, toChild[0], toParent[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_command = toChild[1];
        m_reply = toParent[0];
    }
    ~OtherProgram()
    {
        if (m_pid > 0) {
            ::close(m_command);
            ::close(m_reply);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool ok() const { return m_pid > 0; }
    // Acts in the folder's subfolder t<index>.
    void Go(int delayUs, int index)
    {
        const int command[2] = {delayUs, index};
        (void)!::write(m_command, command, sizeof command);
    }
    // True when the action succeeded.
    bool Done()
    {
        char done = 0;
        return ::read(m_reply, &done, 1) == 1 && done == 1;
    }

private:
    static void Serve(Action action, const std::string& root, const std::string& oldName, const std::string& newName,
                      int command, int reply)
    {
        int order[2] = {};
        while (::read(command, order, sizeof order) == sizeof order) {
            const int delayUs = order[0];
            const std::string dir = root + "t" + std::to_string(order[1]) + "/";
            timespec start {}, now {};
            ::clock_gettime(CLOCK_MONOTONIC, &start);
            do
                ::clock_gettime(CLOCK_MONOTONIC, &now);
            while ((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000 < delayUs);
            bool ok = false;
            if (action == RenameOntoNew || action == RenameOntoOld) {
                ok = ::rename((dir + "theirs.tmp").c_str(), (dir + (action == RenameOntoNew ? newName : oldName)).c_str()) == 0;
            } else {
                const int flags = O_WRONLY | O_CREAT | (action == CreateNewExclusive ? O_EXCL : O_TRUNC);
                const int fd = ::open((dir + newName).c_str(), flags, 0644);
                ok = fd >= 0 && ::write(fd, "theirs", 6) == 6;
                if (fd >= 0)
                    ::close(fd);
            }
            const char done = ok ? 1 : 0;
            (void)!::write(reply, &done, 1);
        }
    }

    pid_t m_pid = -1;
    int m_command = -1;
    int m_reply = -1;
};

} // namespace

class tst_fileservices : public QObject {
    Q_OBJECT

    std::unique_ptr<FuseVolume> m_exfat;
    std::unique_ptr<FuseVolume> m_ext2;
    std::unique_ptr<FuseVolume> m_ntfs;
    TempFolder m_hostWork;
    TempFolder m_state;
    int m_fixtureCounter = 0;

    // FolderOn for a row that runs under strace, which it finds first.
    std::string TracedFolderOn(const QString& fs, QString& strace, QString& skip)
    {
        skip = UsableStrace(strace);
        return skip.isEmpty() ? FolderOn(fs, skip) : std::string();
    }

    // The root under which a row builds its fixture, or "" with a skip reason.
    std::string FolderOn(const QString& fs, QString& skip)
    {
        std::string root;
        if (fs == "host") {
            root = m_hostWork.root();
        } else {
            const FuseVolume* v = fs == "exfat" ? m_exfat.get() : fs == "ext2-fuse" ? m_ext2.get() : m_ntfs.get();
            if (!v->ok()) {
                skip = fs + ": " + v->skipReason();
                return {};
            }
            root = v->root();
        }
        root += "/case" + std::to_string(++m_fixtureCounter);
        if (::mkdir(root.c_str(), 0755) != 0) {
            skip = fs + ": cannot create a folder";
            return {};
        }
        return root;
    }

    static void LogFuseBehaviour(const char* label, const FuseVolume& v)
    {
        if (!v.ok()) {
            qInfo("%s: not mounted (%s)", label, qPrintable(v.skipReason()));
            return;
        }
        const std::string d = v.root();
        WriteFile(d + "/probe-a", "x");
        const int r1 = ::renameat2(AT_FDCWD, (d + "/probe-a").c_str(), AT_FDCWD, (d + "/probe-b").c_str(),
            RENAME_NOREPLACE);
        const int e1 = r1 ? errno : 0;
        if (r1 == 0)
            ::rename((d + "/probe-b").c_str(), (d + "/probe-a").c_str());
        const int r2 = ::link((d + "/probe-a").c_str(), (d + "/probe-c").c_str());
        const int e2 = r2 ? errno : 0;
        ::unlink((d + "/probe-c").c_str());
        ::unlink((d + "/probe-a").c_str());
        qInfo("%s: renameat2(NOREPLACE) -> %s, link -> %s", label, r1 ? strerror(e1) : "ok",
            r2 ? strerror(e2) : "ok");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_hostWork.isValid());
        // The move journals of this run and its movers stay out of the user's own.
        QVERIFY(m_state.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
        // The mover runs under strace, where a sanitizer build's leak checker
        // cannot work and fails the run; children read this at their start.
        const QByteArray asan = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", asan.isEmpty() ? QByteArray("detect_leaks=0") : asan + ":detect_leaks=0");
        m_exfat = std::make_unique<FuseVolume>(FuseVolume::ExFat);
        m_ext2 = std::make_unique<FuseVolume>(FuseVolume::Ext2Fuse);
        m_ntfs = std::make_unique<FuseVolume>(FuseVolume::Ntfs3g);
        LogFuseBehaviour("exFAT (FUSE)", *m_exfat);
        LogFuseBehaviour("ext2 (fuse2fs)", *m_ext2);
        LogFuseBehaviour("NTFS (ntfs-3g)", *m_ntfs);
    }

    void cleanupTestCase()
    {
        m_exfat.reset();
        m_ext2.reset();
        m_ntfs.reset();
    }

    // Each row starts from the fixture a.txt, b.txt, отчёт.txt, the folder
    // dir (holding inner.txt) and, where the file system has symlinks, link -> a.txt.
    void move_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("err");
        // Where the entry ends up when that is not spelt as "to".
        QTest::addColumn<QByteArray>("landsAt");

        const QByteArray longName(256, 'n');
        QByteArray cyrillicName;
        for (int i = 0; i < 200; ++i)
            cyrillicName += "ж";
        cyrillicName += ".txt";
        for (const QString fs : {"host", "exfat", "ext2-fuse", "ntfs-3g"}) {
            const bool caseInsensitive = fs == "exfat";
            auto row = [&](const char* what) -> QTestData& { return QTest::newRow(qPrintable(fs + ": " + what)) << fs; };
            row("new name") << QByteArray("a.txt") << QByteArray("c.txt") << true << 0 << QByteArray();
            row("target exists") << QByteArray("a.txt") << QByteArray("b.txt") << false << EEXIST << QByteArray();
            row("identical paths") << QByteArray("a.txt") << QByteArray("a.txt") << true << 0 << QByteArray();
            row("identical paths, other spelling") << QByteArray("a.txt") << QByteArray("dir/../a.txt") << true << 0
                                                   << QByteArray("a.txt");
            row("identical paths, missing") << QByteArray("x.txt") << QByteArray("x.txt") << false << ENOENT << QByteArray();
            row("missing source") << QByteArray("x.txt") << QByteArray("y.txt") << false << ENOENT << QByteArray();
            row("target is a folder") << QByteArray("a.txt") << QByteArray("dir") << false << EEXIST << QByteArray();
            row("name over 255 bytes") << QByteArray("a.txt") << longName << false << ENAMETOOLONG << QByteArray();
            // 404 bytes but 204 UTF-16 units: what exFAT and NTFS hold; fuse2fs
            // would corrupt its folder on the link.
            const bool utf16Names = fs == "exfat" || fs == "ntfs-3g";
            row("200 cyrillic letters") << QByteArray("a.txt") << cyrillicName << utf16Names
                                        << (utf16Names ? 0 : ENAMETOOLONG) << QByteArray();
            row("into a subfolder") << QByteArray("a.txt") << QByteArray("dir/a.txt") << true << 0 << QByteArray();
            row("missing target folder") << QByteArray("a.txt") << QByteArray("nodir/a.txt") << false << ENOENT << QByteArray();
            row("folder") << QByteArray("dir") << QByteArray("dir2") << true << 0 << QByteArray();
            row("folder into itself") << QByteArray("dir") << QByteArray("dir/sub") << false << EINVAL << QByteArray();
            row("folder onto a file") << QByteArray("dir") << QByteArray("b.txt") << false << EEXIST << QByteArray();
            row("case only, latin") << QByteArray("a.txt") << QByteArray("A.TXT") << true << 0 << QByteArray();
            row("case only, cyrillic") << QByteArray("отчёт.txt") << QByteArray("ОТЧЁТ.TXT") << true << 0 << QByteArray();
            row("other file in other case") << QByteArray("a.txt") << QByteArray("B.TXT") << !caseInsensitive
                                            << (caseInsensitive ? EEXIST : 0) << QByteArray();
            if (fs != "exfat") {
                row("symlink moves itself") << QByteArray("link") << QByteArray("link2") << true << 0 << QByteArray();
                row("onto a symlink") << QByteArray("b.txt") << QByteArray("link") << false << EEXIST << QByteArray();
            }
            if (fs == "host" || fs == "ext2-fuse") {
                // "Привет.TXT" in Windows-1251.
                row("name not valid UTF-8") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2.TXT")
                                            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2.txt") << true << 0 << QByteArray();
            }
        }
    }
    void move()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, ok);
        QFETCH(int, err);
        QFETCH(QByteArray, landsAt);

        QString skip;
        const std::string root = FolderOn(fs, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        for (const char* name : {"a.txt", "b.txt", "отчёт.txt"})
            WriteFile(root + "/" + name, name);
        if (fs == "host" || fs == "ext2-fuse")
            WriteFile(root + "/\xCF\xF0\xE8\xE2\xE5\xF2.TXT", "cp1251");
        QCOMPARE(::mkdir((root + "/dir").c_str(), 0755), 0);
        WriteFile(root + "/dir/inner.txt", "inner");
        if (fs != "exfat")
            QCOMPARE(::symlink("a.txt", (root + "/link").c_str()), 0);

        const Tree before = ScanTree(root);
        const MoveResult result = MoveFileNoReplace(root + "/" + Bytes(from), root + "/" + Bytes(to));
        const Tree after = ScanTree(root);

        QCOMPARE(result.Moved(), ok);
        QVERIFY(result.parkedAs.empty());
        if (!ok && err != 0)
            QCOMPARE(result.error, err);
        const Tree expected = ok ? Moved(before, Bytes(from), Bytes(landsAt.isEmpty() ? to : landsAt)) : before;
        if (after != expected)
            QFAIL(qPrintable("after: " + TreeText(after) + "\nexpected: " + TreeText(expected)));
    }

    void immutableFolder()
    {
        TempFolder dir;
        const std::string root = dir.root();
        WriteFile(root + "/a.txt", "a");
        ImmutableGuard guard(dir.path());
        if (!guard.set())
            QSKIP("chattr +i is not available here");
        const Tree before = ScanTree(root);
        QCOMPARE(MoveFileNoReplace(root + "/a.txt", root + "/c.txt").error, EPERM);
        QVERIFY(!MoveFileNoReplace(root + "/a.txt", root + "/A.TXT"));
        QVERIFY(ScanTree(root) == before);
    }

    void fileExists_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << QByteArray("file.txt") << true;
        QTest::newRow("exact is exact") << QByteArray("FILE.TXT") << false;
        QTest::newRow("folder") << QByteArray("dir.d") << false;
        QTest::newRow("symlink to folder") << QByteArray("linkdir") << false;
        QTest::newRow("symlink to file") << QByteArray("linkfile") << true;
        QTest::newRow("dangling symlink") << QByteArray("dangling") << true;
        QTest::newRow("hidden") << QByteArray(".hidden") << true;
        QTest::newRow("read-only") << QByteArray("readonly.txt") << true;
        QTest::newRow("missing") << QByteArray("missing.txt") << false;
        QTest::newRow("trailing slash") << QByteArray("dir.d/") << false;
        QTest::newRow("file in a subfolder") << QByteArray("dir.d/inner.txt") << true;
        QTest::newRow("missing folder") << QByteArray("nodir/*.txt") << false;
        QTest::newRow("not valid UTF-8") << QByteArray("\xCF\xF0.txt") << true;
        QTest::newRow("star") << QByteArray("*") << true;
        QTest::newRow("star dot star") << QByteArray("*.*") << true;
        QTest::newRow("ext in other case") << QByteArray("*.TXT") << true;
        QTest::newRow("only folders match") << QByteArray("*.d") << false;
        QTest::newRow("only symlink to folder matches") << QByteArray("linkd*") << false;
        QTest::newRow("dangling matches") << QByteArray("dang*") << true;
        QTest::newRow("hidden matches") << QByteArray(".hid*") << true;
        QTest::newRow("cyrillic other case") << QByteArray("ОТЧЁТ.*") << true;
        QTest::newRow("question") << QByteArray("?ile.txt") << true;
        QTest::newRow("question per character") << QByteArray("??.txt") << true;
        QTest::newRow("no match") << QByteArray("*.none") << false;
        QTest::newRow("wildcards in a subfolder") << QByteArray("dir.d/*.TXT") << true;
    }
    void fileExists()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(bool, exists);
        TempFolder dir;
        const std::string root = dir.root();
        WriteFile(root + "/file.txt", "f");
        WriteFile(root + "/.hidden", "h");
        WriteFile(root + "/readonly.txt", "r");
        QCOMPARE(::chmod((root + "/readonly.txt").c_str(), 0444), 0);
        WriteFile(root + "/отчёт.doc", "o");
        WriteFile(root + "/\xCF\xF0.txt", "cp1251");
        QCOMPARE(::mkdir((root + "/dir.d").c_str(), 0755), 0);
        WriteFile(root + "/dir.d/inner.txt", "i");
        QCOMPARE(::symlink("dir.d", (root + "/linkdir").c_str()), 0);
        QCOMPARE(::symlink("file.txt", (root + "/linkfile").c_str()), 0);
        QCOMPARE(::symlink("nowhere", (root + "/dangling").c_str()), 0);

        QCOMPARE(FileExists(root + "/" + Bytes(pattern)), exists);
        // The same test in the folder held open, as a walk makes it.
        const std::string relative = Bytes(pattern);
        const auto slash = relative.rfind('/');
        const OpenFolder folder(slash == std::string::npos ? root : root + "/" + relative.substr(0, slash));
        QCOMPARE(FileExistsAt(folder, relative.substr(slash + 1)), exists);
    }

    // A name from the disk with "*" or "?" in its stem: only the given tail is a pattern.
    void fileExistsLiteralStem_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("patternLength");
        QTest::addColumn<bool>("exists");
        QTest::newRow("question in stem is no wildcard") << QByteArray("what?.txt") << 4 << false;
        QTest::newRow("star in stem is no wildcard") << QByteArray("wh*.txt") << 4 << false;
        QTest::newRow("question stem, the file itself") << QByteArray("what?.doc") << 4 << true;
        QTest::newRow("question stem, star extension") << QByteArray("what?.*") << 2 << true;
        QTest::newRow("star stem, star extension") << QByteArray("*.*") << 2 << false;
        QTest::newRow("plain stem, star extension") << QByteArray("what1.*") << 2 << true;
        QTest::newRow("plain stem, question extension") << QByteArray("what1.t?t") << 4 << true;
        QTest::newRow("stem in other case, star extension") << QByteArray("WHAT1.*") << 2 << true;
        QTest::newRow("stem alone, star extension") << QByteArray("noext.*") << 2 << true;
        QTest::newRow("no extension typed") << QByteArray("wh?t1") << 0 << false;
        QTest::newRow("whole name a pattern") << QByteArray("what?.txt") << -1 << true;
    }
    void fileExistsLiteralStem()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, patternLength);
        QFETCH(bool, exists);
        TempFolder dir;
        const std::string root = dir.root();
        WriteFile(root + "/what1.txt", "1");
        WriteFile(root + "/what?.doc", "q");
        WriteFile(root + "/noext", "n");
        const std::size_t length = patternLength < 0 ? std::string::npos : std::size_t(patternLength);
        QCOMPARE(FileExists(root + "/" + Bytes(name), length), exists);
        QCOMPARE(FileExistsAt(OpenFolder(root), Bytes(name), length), exists);
    }

    void fileExistsOnCaseInsensitiveVolume()
    {
        if (!m_exfat->ok())
            QSKIP(qPrintable("exfat: " + m_exfat->skipReason()));
        QString skip;
        const std::string root = FolderOn("exfat", skip);
        QVERIFY2(!root.empty(), qPrintable(skip));
        WriteFile(root + "/a.txt", "a");
        QVERIFY(FileExists(root + "/A.TXT"));
        QVERIFY(FileExists(root + "/*.TXT"));
        QVERIFY(!FileExists(root + "/b.txt"));
    }

    // A mover killed on entering each of its system calls in turn, then the
    // folder's recovery: every row's file is under its old or its new name
    // with its content, and nothing else is left, hidden names included.
    void killedMove_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("held");

        QByteArray longLower, longUpper;
        for (int i = 0; i < 200; ++i) {
            longLower += "ж";
            longUpper += "Ж";
        }
        for (const QString fs : {"host", "exfat", "ntfs-3g", "ext2-fuse"}) {
            auto row = [&](const char* what) -> QTestData& { return QTest::newRow(qPrintable(fs + ": " + what)) << fs; };
            row("extension") << QByteArray("IMG_0001.JPG") << QByteArray("IMG_0001.jpeg") << true << false;
            row("case only") << QByteArray("IMG_0001.JPG") << QByteArray("img_0001.jpg") << true << false;
            row("target taken") << QByteArray("IMG_0001.JPG") << QByteArray("other.txt") << false << false;
            if (fs == "exfat" || fs == "ntfs-3g")
                row("case only, 200 cyrillic letters") << longLower + ".txt" << longUpper + ".TXT" << true << false;
            // As a walk moves: inside the folder it holds open.
            row("extension, held folder") << QByteArray("IMG_0001.JPG") << QByteArray("IMG_0001.jpeg") << true << true;
            row("case only, held folder") << QByteArray("IMG_0001.JPG") << QByteArray("img_0001.jpg") << true << true;
        }
        QTest::newRow("exfat: folder, case only") << QString("exfat") << QByteArray("Folder") << QByteArray("FOLDER") << true
                                                  << false;
    }
    void killedMove()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, moves);
        QFETCH(bool, held);
        QString strace;
        QString skip;
        const std::string root = TracedFolderOn(fs, strace, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));

        int run = 0;
        auto fixture = [&] {
            const std::string dir = root + "/k" + std::to_string(run++);
            ::mkdir(dir.c_str(), 0755);
            if (from == "Folder") {
                ::mkdir((dir + "/Folder").c_str(), 0755);
                WriteFile(dir + "/Folder/inner.txt", "inner");
            } else {
                WriteFile(dir + "/" + Bytes(from), "picture");
            }
            WriteFile(dir + "/other.txt", "other");
            return dir;
        };
        QString error;
        const std::string dry = fixture();
        const Tree before = ScanTree(fixture());
        const Tree moved = moves ? Moved(before, Bytes(from), Bytes(to)) : before;
        bool succeeded = false;
        const QStringList calls
            = KillPoints(strace, MoverArgs(dry + "/" + Bytes(from), dry + "/" + Bytes(to), held), succeeded, error);
        QVERIFY2(!calls.isEmpty(), qPrintable(error));
        QCOMPARE(succeeded, moves);
        if (ScanTree(dry) != moved)
            QFAIL(qPrintable("the move itself went wrong: " + TreeText(ScanTree(dry))));

        int leftWrong = 0, killedCount = 0;
        QStringList failures;
        for (const QString& point : calls) {
            const std::string dir = fixture();
            // A call that this run happens not to make lets the move end;
            // the folder is checked all the same.
            killedCount += KilledAt(strace, point, MoverArgs(dir + "/" + Bytes(from), dir + "/" + Bytes(to), held));
            const Tree killed = ScanTree(dir);
            if (killed != before && killed != moved)
                ++leftWrong;
            RecoverMoves(dir);
            const Tree after = ScanTree(dir);
            if (after != before && after != moved)
                failures << point + ": " + TreeText(after);
        }
        qInfo("%lld kill points, %d killed, %d left a state that recovery had to repair", qlonglong(calls.size()),
              killedCount, leftWrong);
        QVERIFY(killedCount > 0);
        if (!failures.isEmpty())
            QFAIL(qPrintable(failures.join("\n")));
    }

    // Killed at each step of a move, then both of the file's names taken by
    // another program's files before the folder is opened again: the file
    // must not stay hidden. Where it waits parked, recovery lands it beside
    // them ("IMG_0001 (2).jpeg") and tells so; theirs stay as they are.
    void bothNamesTakenWhileParked_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("aside");
        // On NTFS and fuse2fs a move parks the old name only once the new one
        // is a link of the file: recovery always finds that name its own.
        for (const QString fs : {"exfat", "ntfs-3g", "ext2-fuse"})
            QTest::newRow(qPrintable(fs + ": extension")) << fs << QByteArray("IMG_0001.JPG")
                                                          << QByteArray("IMG_0001.jpeg") << QByteArray("IMG_0001 (2).jpeg");
        QTest::newRow("exfat: Russian, none before") << QString("exfat") << QByteArray("Отчёт") << QByteArray("Отчёт.txt")
                                                     << QByteArray("Отчёт (2).txt");
    }
    void bothNamesTakenWhileParked()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, aside);
        QString strace;
        QString skip;
        const std::string root = TracedFolderOn(fs, strace, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        int run = 0;
        auto fixture = [&] {
            const std::string dir = root + "/b" + std::to_string(run++);
            ::mkdir(dir.c_str(), 0755);
            WriteFile(dir + "/" + Bytes(from), "picture");
            return dir;
        };
        const std::string dry = fixture();
        bool succeeded = false;
        QString error;
        const QStringList calls
            = KillPoints(strace, MoverArgs(dry + "/" + Bytes(from), dry + "/" + Bytes(to), true), succeeded, error);
        QVERIFY2(!calls.isEmpty(), qPrintable(error));
        int parked = 0, asideCount = 0;
        QStringList failures;
        for (const QString& point : calls) {
            const std::string dir = fixture();
            KilledAt(strace, point, MoverArgs(dir + "/" + Bytes(from), dir + "/" + Bytes(to), true));
            const Tree killed = ScanTree(dir);
            const bool waits = std::any_of(killed.begin(), killed.end(), [](const auto& e) { return IsParkedName(e.first); });
            if (!waits)
                continue;
            ++parked;
            // Another program's files under whichever of the two names is free.
            for (const QByteArray& name : {to, from})
                if (!killed.count(Bytes(name)) && ::access((dir + "/" + Bytes(name)).c_str(), F_OK) != 0)
                    WriteFile(dir + "/" + Bytes(name), "theirs " + name.toStdString());
            const Tree taken = ScanTree(dir);
            // Else a placeholder of the move holds a name, where it lands.
            const bool bothTaken = taken.at(Bytes(from)).rfind("theirs", 0) == 0
                && taken.at(Bytes(to)).rfind("theirs", 0) == 0;
            const RecoveryReport report = RecoverMoves(dir);
            const Tree after = ScanTree(dir);
            std::vector<std::string> pictures;
            bool theirsKept = true;
            for (const auto& [name, content] : after) {
                if (content == "picture")
                    pictures.push_back(name);
                if (IsParkedName(name))
                    theirsKept = false;
            }
            for (const auto& [name, content] : taken)
                if (content.rfind("theirs", 0) == 0 && (!after.count(name) || after.at(name) != content))
                    theirsKept = false;
            const bool told = report.landedAside.size() == 1 && report.landedAside[0].landedAs == Bytes(aside)
                && report.landedAside[0].oldName == Bytes(from) && report.landedAside[0].newName == Bytes(to);
            asideCount += bothTaken;
            if (!theirsKept || pictures.size() != 1 || (bothTaken && (pictures[0] != Bytes(aside) || !told))
                || (!bothTaken && !report.landedAside.empty()))
                failures << point + ": " + TreeText(after);
        }
        qInfo("%lld kill points, %d left the file parked, %d of them with both names then taken",
              qlonglong(calls.size()), parked, asideCount);
        if (!failures.isEmpty())
            QFAIL(qPrintable(failures.join("\n")));
    }

    // The removal of the temporary name fails after the file has landed (an
    // I/O error on a failing stick): the move has succeeded, and recovery
    // removes the hidden second name, also where only a note tells what it is.
    void failedTempRemoval_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QByteArray longName(120, 'a');
        for (const QString fs : {"ntfs-3g", "ext2-fuse"}) {
            QTest::newRow(qPrintable(fs + ": short names")) << fs << QByteArray("IMG_0001.JPG") << QByteArray("IMG_0001.jpeg");
            QTest::newRow(qPrintable(fs + ": names too long for the temporary name"))
                << fs << longName + ".JPG" << longName + ".jpeg";
        }
    }
    void failedTempRemoval()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QString strace;
        QString skip;
        const std::string root = TracedFolderOn(fs, strace, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        const std::string dir = root + "/u";
        ::mkdir(dir.c_str(), 0755);
        WriteFile(dir + "/" + Bytes(from), "picture");
        const Tree moved = Moved(ScanTree(dir), Bytes(from), Bytes(to));

        QProcess p;
        p.start(strace, QStringList{"-qq", "-o", "/dev/null", "-e", "inject=unlinkat:error=EIO:when=1", MOVE_HELPER}
                            + MoverArgs(dir + "/" + Bytes(from), dir + "/" + Bytes(to), true));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(ScanTree(dir) != moved, "the removal did not fail: nothing is tested");
        RecoverMoves(dir);
        if (ScanTree(dir) != moved)
            QFAIL(qPrintable("after recovery: " + TreeText(ScanTree(dir))));
    }

    // A process killed while it made its journal leaves a temporary in the
    // state folder; a recovery removes it once it is a minute old, and leaves
    // alone one that a process still holds locked, a young one (between its
    // making and its lock) and whatever is not named like one.
    void staleJournalTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("removed");
        const QString temp = "new-0123456789abcdef0123456789abcdef.tmp";
        QTest::newRow("old") << temp << 120 << false << false << true;
        QTest::newRow("old, any name between") << "new-x.tmp" << 120 << false << false << true;
        QTest::newRow("young") << temp << 10 << false << false << false;
        QTest::newRow("old, locked") << temp << 120 << true << false << false;
        QTest::newRow("old, no .tmp") << "new-0123456789abcdef" << 120 << false << false << false;
        QTest::newRow("old, not new-") << "other.tmp" << 120 << false << false << false;
        QTest::newRow("old folder") << temp << 120 << false << true << false;
    }
    void staleJournalTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, locked);
        QFETCH(bool, folder);
        QFETCH(bool, removed);
        const std::string state = StateFiles::Folder();
        QVERIFY(!state.empty());
        ::mkdir(state.c_str(), 0700);
        const std::string path = state + "/" + name.toStdString();
        if (folder)
            QCOMPARE(::mkdir(path.c_str(), 0700), 0);
        else
            WriteFile(path, "");
        const timespec when[2] = {{std::time(nullptr) - ageSeconds, 0}, {std::time(nullptr) - ageSeconds, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0);
        const int holder = locked ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (locked)
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        RecoverMoves(QFile::encodeName(m_hostWork.path()).toStdString());
        struct stat st {};
        const bool there = ::lstat(path.c_str(), &st) == 0;
        if (holder >= 0)
            ::close(holder);
        folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
        QCOMPARE(!there, removed);
    }

    // The move journal cannot be made (the state folder takes no new file):
    // every move of a walk fails before it begins and the file keeps its
    // name, and each failed try lets go of what it opened, so a long walk
    // does not run the process out of descriptors.
    void unmadeJournalHoldsNothing()
    {
        QString skip;
        const std::string root = FolderOn("exfat", skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        const std::string stateAt = QFile::encodeName(m_hostWork.path()).toStdString() + "/ro-state";
        ::mkdir(stateAt.c_str(), 0700);
        const SmallTmpfs state(stateAt, "64k");
        if (!state.ok())
            QSKIP(qPrintable(state.skipReason()));
        QCOMPARE(::mkdir((stateAt + "/korvalo").c_str(), 0700), 0);
        QVERIFY(state.ReadOnly());
        const int count = 40;
        for (int i = 0; i < count; ++i)
            WriteFile(root + "/IMG_" + std::to_string(i) + ".JPG", std::to_string(i));
        const Tree before = ScanTree(root);
        // The descriptors open after one failed move and after all of them.
        const auto openAfter = [&](int moves) {
            QProcess walker;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_STATE_HOME", QFile::decodeName(stateAt.c_str()));
            walker.setProcessEnvironment(env);
            walker.start(MOVE_HELPER, {"--walk", QFile::decodeName(root.c_str()), QString::number(moves), "--fds"});
            if (!walker.waitForFinished(60000) || walker.exitCode() != 0)
                return std::pair<QByteArray, int>{"helper failed", -1};
            const QList<QByteArray> lines = walker.readAllStandardOutput().split('\n');
            return std::pair<QByteArray, int>{lines.value(0), lines.value(1).toInt()};
        };
        const auto [one, afterOne] = openAfter(1);
        const auto [all, afterAll] = openAfter(count);
        QCOMPARE(one, QByteArray("0"));
        QCOMPARE(all, QByteArray(count, '0'));
        QCOMPARE(ScanTree(root), before);
        QVERIFY(afterOne > 0);
        QCOMPARE(afterAll, afterOne);
    }

    // Two windows on one folder: one walks while the other lists it again and
    // again, which recovers moves each time. A live walk's moves are not the
    // lister's to recover: no file ends under two names, and every file is
    // where its move's outcome says.
    void twoProcessesInOneFolder_data()
    {
        QTest::addColumn<QString>("fs");
        for (const QString fs : {"exfat", "ntfs-3g", "ext2-fuse"})
            QTest::newRow(qPrintable(fs)) << fs;
    }
    void twoProcessesInOneFolder()
    {
        QFETCH(QString, fs);
        QString skip;
        const std::string root = FolderOn(fs, skip);
        if (root.empty())
            QSKIP(qPrintable(skip));
        const int count = 1000;
        for (int i = 0; i < count; ++i)
            WriteFile(root + "/IMG_" + std::to_string(i) + ".JPG", std::to_string(i));
        QProcess walker;
        walker.start(MOVE_HELPER, {"--walk", QFile::decodeName(root.c_str()), QString::number(count)});
        QVERIFY(walker.waitForStarted());
        int listings = 0;
        while (walker.state() != QProcess::NotRunning) {
            RecoverMoves(root);
            ++listings;
            walker.waitForFinished(1);
        }
        QCOMPARE(walker.exitCode(), 0);
        const QByteArray outcomes = walker.readAllStandardOutput();
        QCOMPARE(outcomes.size(), count);
        const Tree after = ScanTree(root);
        std::map<std::string, int> names;
        for (const auto& [name, content] : after)
            ++names[content];
        int wrong = 0;
        QStringList examples;
        for (int i = 0; i < count; ++i) {
            const std::string stem = root + "/IMG_" + std::to_string(i);
            const std::string expected = "IMG_" + std::to_string(i) + (outcomes[i] == '1' ? ".jpeg" : ".JPG");
            const auto found = after.find(expected);
            if (names[std::to_string(i)] != 1 || found == after.end() || found->second != std::to_string(i)) {
                ++wrong;
                if (examples.size() < 5)
                    examples << QString("file %1 (moved %2): %3 name(s)").arg(i).arg(outcomes[i]).arg(names[std::to_string(i)]);
            }
        }
        qInfo("%d moves while the other process listed %d times; %lld moves reported failed; %d files wrong", count,
              listings, qlonglong(outcomes.count('0')), wrong);
        QVERIFY2(wrong == 0, qPrintable(examples.join("; ")));
        QCOMPARE(after.size(), std::size_t(count));
    }

    // A journal record naming a name longer than the volume holds is never
    // followed: fuse2fs corrupts its folder when asked to make such a name.
    void recordTooLongForTheVolume()
    {
        FuseVolume volume(FuseVolume::Ext2Fuse);
        if (!volume.ok())
            QSKIP(qPrintable("ext2-fuse: " + volume.skipReason()));
        const QString e2fsck = FindTool("e2fsck");
        if (e2fsck.isEmpty())
            QSKIP("e2fsck not installed");
        const std::string dir = volume.root() + "/d";
        QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
        const std::string token = "00112233445566778899aabbccddeeff";
        WriteFile(dir + "/.korvalo~" + token, "parked");
        struct stat st {};
        QCOMPARE(::lstat((dir + "/.korvalo~" + token).c_str(), &st), 0);
        const FolderIdentity id = OpenFolder(dir).Identity();
        auto hex = [](const std::string& s) { return QByteArray::fromStdString(s).toHex().toStdString(); };
        const std::string state = Native(m_state.path()) + "/korvalo";
        ::mkdir(state.c_str(), 0700);
        QVERIFY2(!id.volume.empty() && !id.path.empty(), "the volume tells no identity");
        WriteFile(state + "/1-" + token + ".journal",
                  "korvalo-journal 2\nP " + token + " " + std::to_string(id.fsType) + " " + std::to_string(id.fsid) + " "
                      + std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + hex(id.volume) + " " + hex(id.path)
                      + " " + std::to_string(st.st_mode & S_IFMT)
                      + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " "
                      + std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) + " " + hex("a.txt") + " "
                      + hex(".korvalo~" + token) + " " + hex(std::string(256, 'n')) + " 0\n");
        const Tree before = ScanTree(dir);
        const std::vector<std::string> damaged = RecoverMoves(dir).damagedJournals;
        QCOMPARE(ScanTree(dir), before);
        QVERIFY(!damaged.empty());
        QVERIFY(volume.Unmount());
        const CommandResult check = Run(e2fsck, {"-fn", volume.image()});
        QVERIFY2(check.ok, qPrintable(check.output));
    }

    // A stick swapped for another one that gets the same device number: what
    // was learnt on the first (it ignores case) must not decide a move on the
    // second (it does not), or a case rename would replace another file.
    void swappedVolume()
    {
        FuseVolume volume(FuseVolume::ExFat);
        if (!volume.ok())
            QSKIP(qPrintable("exfat: " + volume.skipReason()));
        const std::string first = volume.root() + "/d";
        QCOMPARE(::mkdir(first.c_str(), 0755), 0);
        WriteFile(first + "/a.txt", "a");
        QVERIFY(MoveFileNoReplace(first + "/a.txt", first + "/A.TXT"));
        {
            const OpenFolder held(first);
            QVERIFY(MoveFileNoReplaceAt(held, "A.TXT", "a.txt"));
        }
        struct stat before {};
        QCOMPARE(::stat(volume.root().c_str(), &before), 0);
        if (const QString why = volume.Reformat(FuseVolume::Ntfs3g); !why.isEmpty())
            QSKIP(qPrintable("NTFS on the same device: " + why));
        struct stat after {};
        QCOMPARE(::stat(volume.root().c_str(), &after), 0);
        if (after.st_dev != before.st_dev)
            qInfo("the new volume got another device number (%llu, was %llu)", qulonglong(after.st_dev),
                  qulonglong(before.st_dev));
        const std::string second = volume.root() + "/d";
        QCOMPARE(::mkdir(second.c_str(), 0755), 0);
        WriteFile(second + "/a.txt", "a");
        WriteFile(second + "/A.TXT", "another file");
        const Tree files = ScanTree(second);
        QCOMPARE(MoveFileNoReplace(second + "/a.txt", second + "/A.TXT").error, EEXIST);
        const OpenFolder heldSecond(second);
        QVERIFY(!MoveFileNoReplaceAt(heldSecond, "a.txt", "A.TXT"));
        QCOMPARE(ScanTree(second), files);
    }

    // A full NTFS volume: every move either lands or leaves its file visible
    // under its old name, and once space is freed nothing lands anywhere
    // else.
    void fullVolume()
    {
        FuseVolume volume(FuseVolume::Ntfs3g);
        if (!volume.ok())
            QSKIP(qPrintable("ntfs-3g: " + volume.skipReason()));
        const std::string dir = volume.root() + "/full";
        QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
        std::vector<std::string> olds;
        for (int i = 0; i < 40; ++i) {
            olds.push_back("IMG_" + std::to_string(1000 + i) + ".JPG");
            WriteFile(dir + "/" + olds.back(), "picture " + std::to_string(i));
        }
        // Fill the data area, then the file records.
        {
            const int fd = ::open((volume.root() + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            const std::string block(1 << 16, 'f');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ::close(fd);
        }
        for (int i = 0; i < 100000; ++i) {
            const int fd = ::open((volume.root() + "/s" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                break;
            ::close(fd);
        }
        int failed = 0;
        std::map<std::string, bool> movedTo;
        for (const std::string& old : olds) {
            // Long new names need room in the folder's index that a full volume lacks.
            const std::string to = old.substr(0, 8) + std::string(150, 'x') + ".jpeg";
            const MoveResult result = MoveFileNoReplace(dir + "/" + old, dir + "/" + to);
            const bool moved = result.Moved();
            const int moveErrno = result.error;
            failed += !moved;
            movedTo[old] = moved;
            struct stat st {};
            const bool visible = ::lstat((dir + "/" + (moved ? to : old)).c_str(), &st) == 0;
            if (!visible)
                QFAIL(qPrintable(QString::fromStdString(old + (moved ? " moved but not found under its new name: " : " failed (errno " + std::to_string(moveErrno) + ") and is not under its old name: ")) + TreeText(ScanTree(dir))));
            QVERIFY2(result.parkedAs.empty(), old.c_str());
        }
        qInfo("%d of %zu moves failed on the full volume", failed, olds.size());
        ::unlink((volume.root() + "/filler").c_str());
        RecoverMoves(dir);
        const Tree after = ScanTree(dir);
        QCOMPARE(after.size(), olds.size());
        for (const auto& [name, content] : after)
            QVERIFY2(name.size() < 20 ? !movedTo[name] : true, name.c_str());
    }

    // A move on a stick killed while its file is parked, then the stick met
    // again as a user may meet it: another stick at the same or another
    // mount point, or the same stick put back with another folder opened
    // first (FUSE exFAT gives that folder the inode number the first one
    // had, and FUSE volumes all say fsid 0). Nothing there is touched, and
    // the record is kept until the right folder of the right stick is
    // opened: the file is then visible under one name, with its data.
    void killedMoveOnAStick_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<QStringList>("meanwhile");
        const QStringList all{"other stick, same mount point", "other stick, other mount point",
                              "same stick, other folder first"};
        for (const QStringList& meanwhile : {QStringList{all[0]}, QStringList{all[1]}, QStringList{all[2]}, all}) {
            const QString what = meanwhile.size() == 1 ? meanwhile[0] : QString("all of them in turn");
            // exFAT: killed on landing, the new name holding the placeholder;
            // ntfs-3g: killed between the second link and the old name's removal.
            QTest::newRow(qPrintable("exfat: " + what)) << "exfat" << "renameat:3" << meanwhile;
            QTest::newRow(qPrintable("ntfs-3g: " + what)) << "ntfs-3g" << "renameat:2" << meanwhile;
        }
    }
    void killedMoveOnAStick()
    {
        QFETCH(QString, fs);
        QFETCH(QString, killAt);
        QFETCH(QStringList, meanwhile);
        QString strace;
        if (const QString why = UsableStrace(strace); !why.isEmpty())
            QSKIP(qPrintable(why));
        const FuseVolume::Kind kind = KindNamed(fs);
        FuseVolume stick(kind), other(kind);
        if (!stick.ok() || !other.ok())
            QSKIP(qPrintable(fs + ": " + stick.skipReason() + other.skipReason()));
        // Two cameras' cards: the same folders, a picture of the same name.
        for (FuseVolume* v : {&stick, &other}) {
            for (const char* folder : {"/DCIM", "/Other"})
                QCOMPARE(::mkdir((v->root() + folder).c_str(), 0755), 0);
            WriteFile(v->root() + "/Other/note.txt", "note");
        }
        WriteFile(stick.root() + "/DCIM/IMG_0001.JPG", "picture");
        WriteFile(other.root() + "/DCIM/IMG_0001.JPG", "another picture");
        std::string dir = stick.root() + "/DCIM";
        KilledAt(strace, killAt, MoverArgs(dir + "/IMG_0001.JPG", dir + "/IMG_0001.jpeg", true));
        QVERIFY2(!PictureVisibleOnce(ScanTree(dir)), qPrintable("the kill left nothing to recover: " + TreeText(ScanTree(dir))));
        qInfo("killed: %s", qPrintable(TreeText(ScanTree(dir))));

        const Tree stickTree = ScanTree(stick.root());
        const Tree otherTree = ScanTree(other.root());
        QVERIFY(stick.Unmount());
        for (const QString& step : meanwhile) {
            if (step == "other stick, same mount point")
                QCOMPARE(other.MountAt(stick.homeMountPoint()), QString());
            else if (step == "other stick, other mount point")
                QCOMPARE(other.Remount(), QString());
            else
                QCOMPARE(stick.Remount(), QString());
            const bool sameStick = step.startsWith("same");
            const std::string met = sameStick ? stick.root() : other.root();
            // The first lookups after the mount: the folder opened, then the root listed.
            RecoverMoves(met + (sameStick ? "/Other" : "/DCIM"));
            RecoverMoves(met);
            if (ScanTree(met) != (sameStick ? stickTree : otherTree))
                QFAIL(qPrintable(step + ", changed: " + TreeText(ScanTree(met))));
            QVERIFY(other.Unmount());
            QVERIFY(stick.Unmount());
        }

        // The right stick, put back where it was, and its folder opened.
        QCOMPARE(stick.Remount(), QString());
        dir = stick.root() + "/DCIM";
        RecoverMoves(dir);
        QVERIFY2(PictureVisibleOnce(ScanTree(dir)), qPrintable("after recovery: " + TreeText(ScanTree(dir))));
        QCOMPARE(ScanTree(stick.root() + "/Other"), (Tree{{"note.txt", "note"}}));
    }

    // A move on a stick killed with its file parked (exFAT: the new name
    // holding the placeholder; ntfs-3g and fuse2fs: the file under both names
    // after the second link), and then the folder is not where the record
    // says: renamed with a new one made at its path (as a camera does), or
    // copied, or the stick copied with dd and the copy opened first. The
    // folder at the record's path shows nothing of the file, which proves
    // nothing: it is left alone, and the move is told as unfinished once.
    // The file comes back, under one name with its bytes, in every folder
    // that holds it when that is opened.
    void killedMoveThenFolderElsewhere_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<QString>("meanwhile");
        for (const QString meanwhile : {"folder renamed, new one made", "folder copied", "stick copied, copy first",
                                        "stick reformatted, then its old image back"}) {
            QTest::newRow(qPrintable("exfat: " + meanwhile)) << "exfat" << "renameat:3" << meanwhile;
            QTest::newRow(qPrintable("ntfs-3g: " + meanwhile)) << "ntfs-3g" << "renameat:2" << meanwhile;
        }
        QTest::newRow("ext2-fuse: folder renamed, new one made") << "ext2-fuse" << "renameat:2"
                                                                 << "folder renamed, new one made";
    }
    void killedMoveThenFolderElsewhere()
    {
        QFETCH(QString, fs);
        QFETCH(QString, killAt);
        QFETCH(QString, meanwhile);
        QString strace;
        if (const QString why = UsableStrace(strace); !why.isEmpty())
            QSKIP(qPrintable(why));
        const FuseVolume::Kind kind = KindNamed(fs);
        FuseVolume stick(kind), copy(kind);
        if (!stick.ok() || !copy.ok())
            QSKIP(qPrintable(fs + ": " + stick.skipReason() + copy.skipReason()));
        const std::string dir = stick.root() + "/DCIM";
        QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
        WriteFile(dir + "/IMG_0001.JPG", "picture");
        KilledAt(strace, killAt, MoverArgs(dir + "/IMG_0001.JPG", dir + "/IMG_0001.jpeg", true));
        const Tree killed = ScanTree(dir);
        QVERIFY2(killed.size() == 2, qPrintable("the kill left nothing to recover: " + TreeText(killed)));
        // The folders that hold the file now, in the order they are opened.
        std::vector<std::string> holders;
        if (meanwhile == "folder renamed, new one made") {
            QCOMPARE(::rename(dir.c_str(), (stick.root() + "/DCIM-2026").c_str()), 0);
            QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
            WriteFile(dir + "/IMG_0002.JPG", "new picture");
            const Tree fresh = ScanTree(dir);
            const RecoveryReport first = RecoverMoves(dir);
            QCOMPARE(ScanTree(dir), fresh);
            QCOMPARE(first.unfinished.size(), std::size_t(1));
            QCOMPARE(first.unfinished[0].folder, std::string("/DCIM"));
            QVERIFY(RecoverMoves(dir).unfinished.empty());
            QCOMPARE(ScanTree(dir), fresh);
            holders = {stick.root() + "/DCIM-2026"};
        } else if (meanwhile == "folder copied") {
            QVERIFY(Run(FindTool("cp"), {"-a", QFile::decodeName(dir.c_str()),
                                         QFile::decodeName((stick.root() + "/DCIM-copy").c_str())})
                        .ok);
            QCOMPARE(ScanTree(stick.root() + "/DCIM-copy").size(), killed.size());
            holders = {stick.root() + "/DCIM-copy", dir};
        } else if (meanwhile == "stick copied, copy first") {
            QVERIFY(stick.Unmount());
            QCOMPARE(copy.CloneOf(stick), QString());
            QCOMPARE(stick.Remount(), QString());
            holders = {copy.root() + "/DCIM", dir};
        } else {
            // The old image is kept on the other volume meanwhile.
            QVERIFY(stick.Unmount());
            QCOMPARE(copy.CloneOf(stick), QString());
            QVERIFY(copy.Unmount());
            QCOMPARE(stick.Reformat(kind), QString());
            QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
            WriteFile(dir + "/IMG_0001.JPG", "a picture of the new card");
            const Tree fresh = ScanTree(dir);
            RecoverMoves(dir);
            QCOMPARE(ScanTree(dir), fresh);
            QCOMPARE(stick.CloneOf(copy), QString());
            holders = {dir};
        }
        for (const std::string& holder : holders) {
            // Landed, the move is over: nothing is told as unfinished.
            QVERIFY(RecoverMoves(holder).unfinished.empty());
            QVERIFY2(PictureVisibleOnce(ScanTree(holder)),
                     qPrintable(QString::fromStdString(holder) + " after recovery: " + TreeText(ScanTree(holder))));
        }
    }

    // Whether a folder recorded in a plan or a record is the one open now,
    // with real mounts: proven for the same folder after a remount, never
    // for another volume at the same path (also holding a copy of the
    // folder made with cp -a), for another folder of the same volume that
    // happens to get the same inode number, or, on FUSE, for a record that
    // knows no identity of its volume.
    void folderIdentity_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("same");
        for (const QString fs : {"exfat", "ntfs-3g", "ext2-fuse"}) {
            auto row = [&](const char* what) -> QTestData& { return QTest::newRow(qPrintable(fs + ": " + what)) << fs << what; };
            row("same folder, remounted") << true;
            row("same folder, other mount point") << true;
            row("other folder opened first") << false;
            row("other volume, same path") << false;
            row("copy on another volume, same path") << false;
            row("record without the volume's identity") << false;
        }
        QTest::newRow("host: same folder") << "host" << "same folder, remounted" << true;
        QTest::newRow("host: record without the volume's identity") << "host" << "record without the volume's identity"
                                                                   << true;
    }
    void folderIdentity()
    {
        QFETCH(QString, fs);
        QFETCH(QString, now);
        QFETCH(bool, same);
        if (fs == "host") {
            const std::string dir = m_hostWork.root() + "/identity" + std::to_string(++m_fixtureCounter);
            QCOMPARE(::mkdir(dir.c_str(), 0755), 0);
            FolderIdentity recorded = OpenFolder(dir).Identity();
            if (now.startsWith("record without")) {
                if (recorded.fsid == 0)
                    QSKIP("this volume's statfs says fsid 0");
                recorded.volume.clear();
            }
            QCOMPARE(SameFolder(recorded, OpenFolder(dir).Identity()), same);
            return;
        }
        const FuseVolume::Kind kind = fs == "exfat" ? FuseVolume::ExFat : fs == "ntfs-3g" ? FuseVolume::Ntfs3g : FuseVolume::Ext2Fuse;
        FuseVolume stick(kind), other(kind);
        if (!stick.ok() || !other.ok())
            QSKIP(qPrintable(fs + ": " + stick.skipReason() + other.skipReason()));
        QCOMPARE(::mkdir((stick.root() + "/Photos").c_str(), 0755), 0);
        QCOMPARE(::mkdir((stick.root() + "/Other").c_str(), 0755), 0);
        WriteFile(stick.root() + "/Photos/a.jpg", "a");
        FolderIdentity recorded = OpenFolder(stick.root() + "/Photos").Identity();
        QVERIFY2(!recorded.volume.empty(), "the volume tells no identity");
        QCOMPARE(recorded.path, std::string("/Photos"));
        if (now == "copy on another volume, same path") {
            const CommandResult copy = Run(FindTool("cp"), {"-a", QFile::decodeName((stick.root() + "/Photos").c_str()),
                                                            QFile::decodeName(other.root().c_str())});
            QVERIFY2(copy.ok, qPrintable(copy.output));
        } else {
            QCOMPARE(::mkdir((other.root() + "/Photos").c_str(), 0755), 0);
        }
        std::string opened = "/Photos";
        if (now.startsWith("record without"))
            recorded.volume.clear();
        if (now == "other folder opened first")
            opened = "/Other";
        QVERIFY(stick.Unmount());
        std::string root;
        if (now.startsWith("other volume") || now.startsWith("copy")) {
            QCOMPARE(other.MountAt(stick.homeMountPoint()), QString());
            root = other.root();
        } else if (now == "same folder, other mount point") {
            const std::string elsewhere = m_hostWork.root() + "/elsewhere" + std::to_string(++m_fixtureCounter);
            QCOMPARE(::mkdir(elsewhere.c_str(), 0755), 0);
            QCOMPARE(stick.MountAt(QFile::decodeName(elsewhere.c_str())), QString());
            root = stick.root();
        } else {
            QCOMPARE(stick.Remount(), QString());
            root = stick.root();
        }
        const OpenFolder open(root + opened);
        QVERIFY(open.IsOpen());
        if (now == "other folder opened first" && fs == "exfat" && open.Identity().ino != recorded.ino)
            qInfo("the other folder got another inode number (%llu, was %llu)", open.Identity().ino, recorded.ino);
        QCOMPARE(SameFolder(recorded, open.Identity()), same);
    }

    // A command over many folders reads its volume's identity once per
    // mount (VolumeIdentityScope). Every folder still gets the identity it
    // gets alone, and a stick taken away and another one mounted meanwhile
    // (even under the mount number the first one had) is never taken for
    // the first: the mount stays busy while its identity is kept.
    void volumeIdentityKeptPerMount_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::newRow("host") << "host";
        QTest::newRow("exfat") << "exfat";
        QTest::newRow("ext2-fuse") << "ext2-fuse";
    }
    void volumeIdentityKeptPerMount()
    {
        QFETCH(QString, fs);
        const auto same = [](const FolderIdentity& a, const FolderIdentity& b) {
            return a.fsType == b.fsType && a.fsid == b.fsid && a.dev == b.dev && a.ino == b.ino && a.volume == b.volume
                && a.path == b.path;
        };
        if (fs == "host") {
            const std::string one = m_hostWork.root() + "/kept" + std::to_string(++m_fixtureCounter);
            const std::string two = one + "/below";
            QCOMPARE(::mkdir(one.c_str(), 0755), 0);
            QCOMPARE(::mkdir(two.c_str(), 0755), 0);
            const FolderIdentity alone1 = OpenFolder(one).Identity(), alone2 = OpenFolder(two).Identity();
            const VolumeIdentityScope scope;
            QVERIFY(same(OpenFolder(one).Identity(), alone1));
            QVERIFY(same(OpenFolder(two).Identity(), alone2));
            QVERIFY(same(OpenFolder(one).Identity(), alone1));
            return;
        }
        const FuseVolume::Kind kind = fs == "exfat" ? FuseVolume::ExFat : FuseVolume::Ext2Fuse;
        FuseVolume stick(kind);
        if (!stick.ok())
            QSKIP(qPrintable(fs + ": " + stick.skipReason()));
        QCOMPARE(::mkdir((stick.root() + "/Photos").c_str(), 0755), 0);
        QCOMPARE(::mkdir((stick.root() + "/Photos/2024").c_str(), 0755), 0);
        const FolderIdentity alone = OpenFolder(stick.root() + "/Photos/2024").Identity();
        QVERIFY2(!alone.volume.empty(), "the volume tells no identity");
        FolderIdentity first;
        {
            const VolumeIdentityScope scope;
            first = OpenFolder(stick.root() + "/Photos").Identity();
            QVERIFY(same(OpenFolder(stick.root() + "/Photos/2024").Identity(), alone));
            // The stick is pulled: a plain unmount is refused while the
            // command keeps its identity, a lazy one takes it away.
            QVERIFY(!Run(FindTool("umount"), {QFile::decodeName(stick.root().c_str())}).ok);
            QVERIFY(stick.UnmountLazily());
            FuseVolume other(kind);
            if (!other.ok())
                QSKIP(qPrintable(fs + ": " + other.skipReason()));
            QCOMPARE(::mkdir((other.root() + "/Photos").c_str(), 0755), 0);
            const FolderIdentity inScope = OpenFolder(other.root() + "/Photos").Identity();
            QVERIFY(!SameFolder(first, inScope));
            QVERIFY(inScope.volume != first.volume);
            {
                // A scope within the first keeps what the first keeps.
                const VolumeIdentityScope inner;
                QVERIFY(same(OpenFolder(other.root() + "/Photos").Identity(), inScope));
            }
            QVERIFY(same(OpenFolder(other.root() + "/Photos").Identity(), inScope));
            // Kept, this one is busy too.
            QVERIFY(other.UnmountLazily());
        }
        // The scope over, nothing keeps the stick's old mount: it mounts
        // again once its driver has let go of it.
        QString remounted = stick.Remount();
        for (int i = 0; i < 20 && !remounted.isEmpty(); ++i) {
            QThread::msleep(200);
            remounted = stick.Remount();
        }
        QCOMPARE(remounted, QString());
        QVERIFY(SameFolder(first, OpenFolder(stick.root() + "/Photos").Identity()));
    }

    // A move that needs a record has it on the disk before its first step:
    // the record is written and flushed (fdatasync) before the first rename
    // or link on the volume succeeds.
    void recordOnDiskBeforeTheFirstStep_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("exfat: extension") << "exfat" << QByteArray("IMG_0001.jpeg") << true;
        // One rename of the same entry, learnt from the listing: nothing is
        // parked, so nothing needs a record.
        QTest::newRow("exfat: case only") << "exfat" << QByteArray("img_0001.jpg") << false;
        QTest::newRow("ntfs-3g: extension") << "ntfs-3g" << QByteArray("IMG_0001.jpeg") << true;
        QTest::newRow("ext2-fuse: extension") << "ext2-fuse" << QByteArray("IMG_0001.jpeg") << true;
    }
    void recordOnDiskBeforeTheFirstStep()
    {
        QFETCH(QString, fs);
        QFETCH(QByteArray, to);
        QFETCH(bool, recorded);
        QString strace;
        QString skip;
        const std::string dir = TracedFolderOn(fs, strace, skip);
        if (dir.empty())
            QSKIP(qPrintable(skip));
        WriteFile(dir + "/IMG_0001.JPG", "picture");
        QTemporaryDir logDir;
        const QString log = logDir.filePath("calls.log");
        QProcess p;
        p.start(strace, QStringList{"-qq", "-y", "-o", log, "-e",
                                    "trace=write,fdatasync,fsync,rename,renameat,renameat2,link,linkat", MOVE_HELPER}
                            + MoverArgs(dir + "/IMG_0001.JPG", dir + "/" + Bytes(to), true));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray state = QFile::encodeName(m_state.path());
        int written = -1, synced = -1, firstStep = -1, steps = 0, i = 0;
        QByteArray firstStepLine;
        for (const QByteArray& line : file.readAll().split('\n')) {
            ++i;
            const bool journal = line.contains(".journal>");
            const bool step = (line.startsWith("rename") || line.startsWith("link")) && line.endsWith("= 0")
                && !line.contains(state);
            steps += step;
            if (written < 0 && journal && line.startsWith("write(") && line.contains(", \"P "))
                written = i;
            else if (written >= 0 && synced < 0 && journal && line.startsWith("fdatasync(") && line.endsWith("= 0"))
                synced = i;
            else if (firstStep < 0 && step) {
                firstStep = i;
                firstStepLine = line;
            }
        }
        QVERIFY2(firstStep > 0, "the move made no step");
        if (!recorded) {
            QCOMPARE(written, -1);
            QCOMPARE(steps, 1);
            QVERIFY2(firstStepLine.contains("\"" + to + "\"") && !firstStepLine.contains(".korvalo~"),
                     firstStepLine.constData());
            return;
        }
        QVERIFY2(written > 0, "the move wrote no record");
        QVERIFY2(written < synced && synced < firstStep,
                 qPrintable(QString("record written at call %1, flushed at %2, first step at %3").arg(written).arg(synced).arg(firstStep)));
    }

    // The journal cannot take a move's record (its write or its flush fails,
    // as on a full or failing state folder): the move does not begin, the
    // file keeps its name, and the error tells the journal from the volume.
    void unwritableRecord_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<QString>("failure");
        for (const QString fs : {"exfat", "ntfs-3g"}) {
            // The first write and flush are the journal's head, the second its first record.
            QTest::newRow(qPrintable(fs + ": head not written")) << fs << "write:error=ENOSPC:when=1";
            QTest::newRow(qPrintable(fs + ": record not written")) << fs << "write:error=ENOSPC:when=2";
            QTest::newRow(qPrintable(fs + ": record not flushed")) << fs << "fdatasync:error=EIO:when=2";
        }
    }
    void unwritableRecord()
    {
        QFETCH(QString, fs);
        QFETCH(QString, failure);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer probes memory by writes to pipes of its own, so the
        // mover's Nth write is not the journal's.
        if (failure.startsWith("write:"))
            QSKIP("the address sanitizer's own writes come before the journal's");
#endif
        QString strace;
        QString skip;
        const std::string dir = TracedFolderOn(fs, strace, skip);
        if (dir.empty())
            QSKIP(qPrintable(skip));
        WriteFile(dir + "/IMG_0001.JPG", "picture");
        const Tree before = ScanTree(dir);
        QProcess p;
        p.start(strace, QStringList{"-qq", "-o", "/dev/null", "-e", "inject=" + failure, MOVE_HELPER}
                            + MoverArgs(dir + "/IMG_0001.JPG", dir + "/IMG_0001.jpeg", true));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardOutput().trimmed().toInt(), MoveJournalUnwritable);
        QCOMPARE(ScanTree(dir), before);
        RecoverMoves(dir);
        QCOMPARE(ScanTree(dir), before);
    }

    // Another program opens the new name for writing while the file lands
    // there on exFAT, where that name holds the move's placeholder until the
    // plain rename: what it writes ends up under the new name, and the file
    // keeps its old one, as where that program came first. strace holds the
    // mover at each rename naming the new name: the first one waits out
    // other programs' renames before the last checks, the next one lands.
    // The other program opens the placeholder in the first hold (before the
    // checks) or in the second (after them, the rename about to replace it).
    // Also without the placeholder's lease, as where the user does not own
    // the volume's files.
    void writerInThePlaceholder_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("afterTheChecks");
        QTest::addColumn<bool>("lease");
        for (const bool lease : {true, false}) {
            const QString how = lease ? "" : ", no lease";
            QTest::newRow(qPrintable(">> before the checks" + how)) << true << false << lease;
            QTest::newRow(qPrintable("> before the checks" + how)) << false << false << lease;
            QTest::newRow(qPrintable(">> after the checks" + how)) << true << true << lease;
            QTest::newRow(qPrintable("> after the checks" + how)) << false << true << lease;
        }
    }
    void writerInThePlaceholder()
    {
        QFETCH(bool, append);
        QFETCH(bool, afterTheChecks);
        QFETCH(bool, lease);
        QString strace;
        QString skip;
        const std::string dir = TracedFolderOn("exfat", strace, skip);
        if (dir.empty())
            QSKIP(qPrintable(skip));
        WriteFile(dir + "/IMG_0001.JPG", "ours");
        const std::string newPath = dir + "/IMG_0001.jpeg";
        const int holdMs = 400;
        QProcess mover;
        mover.start(strace, QStringList{"-qq", "-o", "/dev/null", "-P", "IMG_0001.jpeg", "-e", "trace=renameat", "-e",
                                        "inject=renameat:delay_enter=" + QString::number(holdMs * 1000), MOVE_HELPER}
                                + (lease ? QStringList() : QStringList{"--no-lease"})
                                + MoverArgs(dir + "/IMG_0001.JPG", newPath, true));
        QVERIFY(mover.waitForStarted());
        // The placeholder, told by its size alone: opening it would wait on a lease.
        QElapsedTimer waited;
        waited.start();
        struct stat st {};
        while (::stat(newPath.c_str(), &st) != 0 || st.st_size != 32) {
            QVERIFY2(waited.elapsed() < 30000, "the mover made no placeholder");
            QVERIFY2(mover.state() == QProcess::Running, "the mover ended before its placeholder was seen");
            QThread::usleep(200);
        }
        // A quarter into the first hold: well after whatever the mover does
        // before it, as a check of the token that read it back right after
        // writing it would be.
        QThread::msleep(afterTheChecks ? holdMs * 3 / 2 : holdMs / 4);
        const int fd = ::open(newPath.c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC));
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "theirs", 6), ssize_t(6));
        ::close(fd);
        QVERIFY(mover.waitForFinished(60000));
        RecoverMoves(dir);
        const Tree expected{{"IMG_0001.JPG", "ours"}, {"IMG_0001.jpeg", "theirs"}};
        const Tree after = ScanTree(dir);
        if (after != expected)
            QFAIL(qPrintable("after: " + TreeText(after) + "\nexpected: " + TreeText(expected)));
        QCOMPARE(mover.exitCode(), 1);
        QCOMPARE(mover.readAllStandardOutput().trimmed().toInt(), EEXIST);
    }

    // Another program acts on the old or the new name while we move. Where
    // the volume has an atomic no-replace step its file is never deleted or
    // replaced; where it has not (FUSE exFAT), what is left of the window
    // after the last check is measured and printed. KORVALO_RACE_TRIES sets
    // the number of tries.
    void raceWithOtherProgram_data()
    {
        QTest::addColumn<QString>("fs");
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("atomic");
        QTest::addColumn<bool>("held");
        const struct {
            const char* name;
            OtherProgram::Action action;
        } actions[] = {{"O_EXCL create of the new name", OtherProgram::CreateNewExclusive},
                       {"> write to the new name", OtherProgram::WriteNew},
                       {"rename onto the new name", OtherProgram::RenameOntoNew},
                       {"rename onto the old name", OtherProgram::RenameOntoOld}};
        for (const QString fs : {"host", "exfat", "ntfs-3g", "ext2-fuse"}) {
            for (const auto& a : actions) {
                // Only a plain rename or a write can replace anything, and only
                // exFAT lacks both renameat2 and links.
                const bool atomic = fs != "exfat" || a.action == OtherProgram::CreateNewExclusive
                    || a.action == OtherProgram::RenameOntoOld;
                // Also as a walk moves: inside the folder it holds open.
                for (const bool held : {false, true}) {
                    const QString how = held ? ", held folder" : "";
                    QTest::newRow(qPrintable(fs + ": " + a.name + ", extension" + how)) << fs << int(a.action)
                        << QByteArray("IMG_0001.JPG") << QByteArray("IMG_0001.jpeg") << atomic << held;
                    if (fs == "exfat" && a.action != OtherProgram::RenameOntoOld)
                        QTest::newRow(qPrintable(fs + ": " + a.name + ", case only" + how)) << fs << int(a.action)
                            << QByteArray("IMG_0001.JPG") << QByteArray("img_0001.jpg") << atomic << held;
                }
            }
        }
    }
    void raceWithOtherProgram()
    {
        QFETCH(QString, fs);
        QFETCH(int, action);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, atomic);
        QFETCH(bool, held);
        QString skip;
        const std::string dir = FolderOn(fs, skip);
        if (dir.empty())
            QSKIP(qPrintable(skip));
        const auto what = OtherProgram::Action(action);
        // A fresh subfolder for every try: FUSE exFAT gets its names mixed up
        // when a name is made again in other case where the kernel still
        // remembers it as missing.
        std::string sub, oldPath, newPath;
        int run = 0;
        auto reset = [&] {
            sub = dir + "/t" + std::to_string(run++);
            ::mkdir(sub.c_str(), 0755);
            oldPath = sub + "/" + Bytes(from);
            newPath = sub + "/" + Bytes(to);
            WriteFile(oldPath, "ours");
            if (what == OtherProgram::RenameOntoNew || what == OtherProgram::RenameOntoOld)
                WriteFile(sub + "/theirs.tmp", "theirs");
        };

        // The other program starts anywhere from before our move to after it.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i) {
            reset();
            QVERIFY(MoveFileNoReplace(oldPath, newPath));
        }
        const int spanUs = int(std::max<qint64>(timer.nsecsElapsed() / 5000 * 2, 50));

        OtherProgram other(what, dir, Bytes(from), Bytes(to));
        QVERIFY(other.ok());
        const int tries = qEnvironmentVariableIsSet("KORVALO_RACE_TRIES") ? qEnvironmentVariableIntValue("KORVALO_RACE_TRIES") : 150;
        int theirsLost = 0, lostWhileReportedMoved = 0, leftOver = 0, moves = 0, theirsDone = 0, leftParked = 0;
        QStringList examples;
        std::srand(7);
        for (int i = 0; i < tries; ++i) {
            reset();
            const std::unique_ptr<OpenFolder> folder(held ? new OpenFolder(sub) : nullptr);
            other.Go(std::rand() % spanUs, run - 1);
            const MoveResult result = held ? MoveFileNoReplaceAt(*folder, Bytes(from), Bytes(to))
                                           : MoveFileNoReplace(oldPath, newPath);
            const bool moved = result.Moved();
            const int moveErrno = result.error;
            const std::string& parkedName = result.parkedAs;
            const bool theirs = other.Done();
            moves += moved;
            theirsDone += theirs;
            RecoverMoves(sub);
            const Tree after = ScanTree(sub);
            bool found = false, extra = false;
            for (const auto& [name, value] : after) {
                found = found || value == "theirs";
                // Where the other program took both names (one name in other
                // case, on exFAT), ours stays under the temporary name that
                // the failed move reported, until its old name is free.
                const bool parked = !moved && !parkedName.empty() && name == parkedName && value == "ours";
                leftParked += parked;
                extra = extra || (name != Bytes(from) && name != Bytes(to) && name != "theirs.tmp" && !parked);
            }
            if (theirs && !found) {
                ++theirsLost;
                lostWhileReportedMoved += moved;
                if (examples.size() < 3)
                    examples << QString("lost (moved %1, errno %2): ").arg(moved).arg(moveErrno) + TreeText(after);
            }
            leftOver += extra;
            for (const auto& entry : after)
                ::unlink((sub + "/" + entry.first).c_str());
            ::rmdir(sub.c_str());
            if (extra && examples.size() < 6)
                examples << "left: " + TreeText(after);
        }
        qInfo("%d tries (other program's start spread over %d us): we moved %d times, it succeeded %d times; "
              "its file lost %d times (%d of them while our move reported success); ours left parked as reported %d times; "
              "%d tries left another name",
              tries, spanUs, moves, theirsDone, theirsLost, lostWhileReportedMoved, leftParked, leftOver);
        if (!examples.isEmpty())
            qInfo("%s", qPrintable(examples.join("\n")));
        // Without an atomic step (exFAT, a write or rename onto the new name)
        // exfat-fuse itself can mix the two programs' files up; what that
        // leaves is counted and printed above, as part of the window measured.
        if (atomic)
            QCOMPARE(leftOver, 0);
        if (atomic)
            QVERIFY2(theirsLost == 0, qPrintable(examples.join("\n")));
    }
};

QTEST_GUILESS_MAIN(tst_fileservices)
#include "tst_fileservices.moc"
