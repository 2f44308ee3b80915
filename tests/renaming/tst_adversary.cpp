// The renaming engine against an adversary: random sequences of walks, undos and single-file
// commands, each killed at a random system call or let finish, with what users, cameras and
// other computers do between them (folders moved away and made anew, sticks pulled, swapped,
// cloned with dd or reformatted, files replaced or written into, other folders opened first,
// two windows at once). After each sequence every folder of every stick it used is opened, as
// the window opens it, and every file the user had must be there once, visible, with its bytes,
// under a name that the commands given could have given it; nothing hidden may be left; and an
// undo that had something to take back moved a file back or told why not.
//
// A failure prints the seed and the steps; KORVALO_ADVERSARY_SEED=S replays one seed,
// KORVALO_ADVERSARY_STEPS="exfat: step; step" one list of steps, KORVALO_ADVERSARY_RUNS=N runs
// N sequences from a seed taken from the clock, KORVALO_ADVERSARY_SECONDS the time they may
// take (without N; seeds from the clock too), and
// KORVALO_ADVERSARY_JOBS how many run at once. KORVALO_ADVERSARY_SHRINK=1 cuts a failing
// sequence down to the steps it needs, KORVALO_ADVERSARY_VERBOSE=1 shows the stick after each
// step. A kill counts the calls from the command's start; a sanitizer build makes writes of its
// own, so a seed that kills on a write is replayed in the build that found it.
#include "name_rules/HexText.h"
#include "name_rules/NameRules.h"
#include "tests/platform/FuseVolume.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Fs { ExFat, Ntfs, Ext2Fuse, Ext4 };
const Fs AllFs[] = {Fs::ExFat, Fs::Ntfs, Fs::Ext2Fuse, Fs::Ext4};

const char* FsName(Fs fs)
{
    switch (fs) {
    case Fs::ExFat:
        return "exfat";
    case Fs::Ntfs:
        return "ntfs-3g";
    case Fs::Ext2Fuse:
        return "ext2-fuse";
    case Fs::Ext4:
        return "ext4";
    }
    return "?";
}

bool FsByName(const std::string& name, Fs& fs)
{
    for (const Fs f : AllFs)
        if (name == FsName(f)) {
            fs = f;
            return true;
        }
    return false;
}

QString Q(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

// ---------------------------------------------------------------------------
// Steps: what the adversary does, as text that can be stored in a row and read back.

struct Step {
    std::vector<std::string> words;
    std::string kill; // "renameat+3": killed on entering the 3rd renameat of the command
    std::string Text() const
    {
        std::string t;
        for (const std::string& w : words)
            t += (t.empty() ? "" : " ") + w;
        return kill.empty() ? t : t + " @" + kill;
    }
    const std::string& Word(std::size_t i) const
    {
        static const std::string none;
        return i < words.size() ? words[i] : none;
    }
};

struct Script {
    Fs fs = Fs::ExFat;
    std::vector<Step> steps;
    std::string Text() const
    {
        std::string t = std::string(FsName(fs)) + ":";
        for (std::size_t i = 0; i < steps.size(); ++i)
            t += (i ? "; " : " ") + steps[i].Text();
        return t;
    }
};

bool ParseScript(const std::string& text, Script& script)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos || !FsByName(text.substr(0, colon), script.fs))
        return false;
    std::stringstream rest(text.substr(colon + 1));
    std::string part;
    while (std::getline(rest, part, ';')) {
        Step step;
        std::istringstream words(part);
        std::string w;
        while (words >> w) {
            if (w[0] == '@')
                step.kill = w.substr(1);
            else
                step.words.push_back(w);
        }
        if (!step.words.empty())
            script.steps.push_back(step);
    }
    return true;
}

// The system calls a command may be killed on, with how often each is picked and up to which
// of its calls (counted from the command's start) on each kind of volume, as a walk or an undo
// of four files makes them there: exFAT parks and lands through placeholders, NTFS and fuse2fs
// move by a second link, ext4 by renameat2 alone.
struct KillCall {
    const char* name;
    int weight;
    int upTo[4]; // exfat, ntfs-3g, ext2-fuse, ext4; 0: never made there
};
const KillCall KillCalls[] = {{"renameat", 6, {10, 6, 6, 0}},       {"renameat2", 3, {3, 3, 3, 7}},
                              {"linkat", 3, {1, 5, 5, 0}},          {"unlinkat", 3, {1, 5, 5, 0}},
                              {"write", 3, {19, 14, 14, 5}},        {"fdatasync", 4, {10, 10, 10, 0}},
                              {"openat", 2, {40, 36, 36, 36}},      {"newfstatat", 1, {70, 60, 60, 40}},
                              {"fsync", 1, {5, 5, 5, 4}},           {"pread64", 2, {4, 1, 1, 0}},
                              {"mkdirat", 1, {7, 7, 7, 7}}};

class Generator {
public:
    explicit Generator(unsigned long long seed) : m_rng(seed) {}

    Script Make()
    {
        Script s;
        s.fs = AllFs[Pick(4)];
        m_fs = int(s.fs);
        const int count = 3 + Pick(8);
        for (int i = 0; i < count; ++i)
            s.steps.push_back(OneStep());
        return s;
    }

private:
    int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <typename T, std::size_t N>
    const T& Of(const T (&items)[N])
    {
        return items[Pick(int(N))];
    }

    std::string Folder()
    {
        const int r = Pick(10);
        return r < 8 ? "DCIM" : r < 9 ? "DCIM-2026" : "Other";
    }
    std::string Command()
    {
        static const char* const commands[] = {"case upper", "case lower", "ext jpeg", "ext JPG", "ext txt", "ext -"};
        return Pick(12) == 0 ? commands[5] : commands[Pick(5)];
    }
    // scale: how many times the calls of a four-file command the command makes.
    std::string Kill(int scale = 1)
    {
        int total = 0;
        for (const auto& k : KillCalls)
            total += k.upTo[m_fs] ? k.weight : 0;
        int r = Pick(total);
        for (const auto& k : KillCalls) {
            if (!k.upTo[m_fs])
                continue;
            if (r < k.weight)
                return std::string(k.name) + "+" + std::to_string(1 + Pick(k.upTo[m_fs] * scale));
            r -= k.weight;
        }
        return {};
    }
    void Words(Step& s, const std::string& text)
    {
        std::istringstream in(text);
        std::string w;
        while (in >> w)
            s.words.push_back(w);
    }

    Step OneStep()
    {
        Step s;
        const int r = Pick(100);
        if (r < 22) {
            // Some of the walks and undos are given on the command line.
            Words(s, "walk " + Folder() + " " + Command() + (Chance(35) ? " cli" : ""));
        } else if (r < 32) {
            Words(s, "file " + Folder() + " " + Command());
        } else if (r < 47) {
            Words(s, "undo " + Folder() + (Chance(35) ? " cli" : ""));
        } else if (r < 52) {
            static const char* const either[] = {"case-upper",     "case-lower", "ext-jpeg", "ext-txt",    "undo",
                                                 "list",           "cli-case-upper", "cli-ext-txt", "cli-undo"};
            Words(s, std::string("both ") + Folder() + " " + Of(either) + " " + Of(either));
            return s;
        } else if (r < 60) {
            Words(s, "mvdir " + Folder() + (Chance(70) ? " new" : ""));
            return s;
        } else if (r < 63) {
            Words(s, "rmdir " + Folder());
            return s;
        } else if (r < 70) {
            Words(s, Chance(60) ? "remount same" : "remount other");
            return s;
        } else if (r < 77) {
            static const char* const swaps[] = {"swap other", "swap clone", "swap clone", "swap reformat", "swap back"};
            Words(s, Of(swaps));
            if (s.words[1] == "back")
                s.words.push_back(std::to_string(Pick(3)));
            return s;
        } else if (r < 84) {
            Words(s, "replace " + Folder() + " " + std::to_string(Pick(4)));
            return s;
        } else if (r < 92) {
            Words(s, "write " + Folder() + (Chance(50) ? " old " : " new ") + std::to_string(Pick(4)));
            return s;
        } else if (r < 96) {
            // The command line over the whole stick, from its root: every folder's part
            // planned while the folder before is walked; or its undo from the root.
            Words(s, Chance(70) ? "tree " + Command() : std::string("tree undo"));
            if (Chance(65))
                s.kill = Kill(3);
            return s;
        } else {
            Words(s, "list " + Folder());
            return s;
        }
        if (Chance(65))
            s.kill = Kill();
        return s;
    }

    std::mt19937_64 m_rng;
    int m_fs = 0;
};

// ---------------------------------------------------------------------------
// Processes.

struct Outcome {
    bool started = false;
    bool killed = false; // ended by a signal
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// The command line's messages among what a helper wrote to stderr, as many as there are
// lines, the program's own notes on stderr ("korvalo: …") left out.
int CommandLineMessages(const QByteArray& err)
{
    int count = 0;
    for (const QByteArray& line : err.split('\n'))
        count += !line.isEmpty() && !line.startsWith("korvalo: ");
    return count;
}

QProcessEnvironment ChildEnvironment(const QString& stateHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", stateHome);
    // Killed children cannot run the leak checker of a sanitizer build.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", asan.isEmpty() ? QString("detect_leaks=0") : asan + ":detect_leaks=0");
    return env;
}

Outcome Finish(QProcess& p)
{
    Outcome o;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    o.started = true;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    o.killed = p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + SIGKILL;
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return o;
}

// ---------------------------------------------------------------------------
// What is on a stick, read without recovery: every entry of the root and of its folders,
// hidden ones included.

struct Entry {
    std::string folder; // "" for the root
    std::string name;
    bool dir = false;
    bool regular = false;
    nlink_t links = 1;
    std::string content;
};

std::string ReadAll(const std::string& path)
{
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    // A new file that FUSE numbers as a deleted one was may still show that one's pages.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        content.append(buf, std::size_t(n));
    ::close(fd);
    return content;
}

void ScanFolder(const std::string& root, const std::string& folder, std::vector<Entry>& entries, bool deeper)
{
    const std::string dirPath = folder.empty() ? root : root + "/" + folder;
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // libfuse keeps a file deleted while still open (its release comes after close
        // returns) as .fuse_hidden… until that release.
        if (name != "." && name != ".." && !(folder.empty() && name == "lost+found")
            && name.compare(0, 12, ".fuse_hidden") != 0)
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Entry e;
        e.folder = folder;
        e.name = name;
        struct stat st {};
        const std::string path = dirPath + "/" + name;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        e.dir = S_ISDIR(st.st_mode);
        e.regular = S_ISREG(st.st_mode);
        e.links = st.st_nlink;
        if (e.regular)
            e.content = ReadAll(path);
        entries.push_back(e);
        if (e.dir && deeper)
            ScanFolder(root, name, entries, false);
    }
}

std::vector<Entry> ScanStick(const std::string& root)
{
    std::vector<Entry> entries;
    ScanFolder(root, "", entries, true);
    return entries;
}

bool Hidden(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

// What a killed move may leave for recovery: an empty file, or one holding a move's token.
bool LooksLikePlaceholder(const std::string& content)
{
    return content.empty() || (content.size() == 32 && IsHex(content));
}

// ---------------------------------------------------------------------------
// The model: for each stick, its folders and the files the user has in them.

struct FileModel {
    int uid = 0;
    std::string content;
    int folder = 0;
    std::set<std::string> names;   // the names it may have now
    std::set<std::string> history; // every name it may have had
};

struct FolderModel {
    std::string path; // from the root; "" once deleted
};

// A rename a command was seen to make, which the next undo in that folder has to take back or tell about.
struct Renamed {
    int uid;
    int folder;
    std::string path;
    std::string to;
    QString at; // where the stick was mounted then
    int command; // which command, counted up
};

struct Model {
    std::vector<FolderModel> folders;
    std::vector<FileModel> files;
    std::vector<Renamed> renamed;
    int commands = 0;

    int FolderAt(const std::string& path) const
    {
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (folders[i].path == path)
                return int(i);
        return -1;
    }
    FileModel* ByContent(const std::string& content)
    {
        for (FileModel& f : files)
            if (f.content == content)
                return &f;
        return nullptr;
    }
    FileModel* ByUid(int uid)
    {
        for (FileModel& f : files)
            if (f.uid == uid)
                return &f;
        return nullptr;
    }
};

// ---------------------------------------------------------------------------
// Sticks: image files, attached to a loop device and mounted while in use.

struct Stick {
    Fs fs = Fs::ExFat;
    QString image;
    QString loop;
    QString at;
    Model model;
};

QString Mounter(Fs fs)
{
    switch (fs) {
    case Fs::ExFat:
        return FindTool("mount.exfat-fuse");
    case Fs::Ntfs:
        return FindTool("ntfs-3g");
    case Fs::Ext2Fuse:
        return FindTool("fuse2fs");
    case Fs::Ext4:
        return FindTool("mount");
    }
    return {};
}

QString Format(Fs fs, const QString& image)
{
    QFile img(image);
    if (!img.open(QIODevice::WriteOnly | QIODevice::Truncate) || !img.resize(32 * 1024 * 1024))
        return "cannot create " + image;
    img.close();
    CommandResult r;
    switch (fs) {
    case Fs::ExFat:
        r = Run(FindTool("mkfs.exfat"), {image});
        break;
    case Fs::Ntfs:
        r = Run(FindTool("mkntfs"), {"-q", "-F", "-f", image});
        // mkntfs draws the serial number from the clock.
        if (r.ok)
            r = Run(FindTool("ntfslabel"), {"--new-serial", image});
        break;
    case Fs::Ext2Fuse:
        r = Run(FindTool("mkfs.ext2"), {"-q", "-F", image});
        break;
    case Fs::Ext4:
        // Small inodes keep no birth time.
        r = Run(FindTool("mkfs.ext4"), {"-q", "-F", "-I", "128", image});
        break;
    }
    return r.ok ? QString() : "mkfs failed: " + r.output;
}

QString Attach(Stick& s, const QString& place)
{
    CommandResult r;
    for (int i = 0; i < 10; ++i) {
        r = Run(FindTool("losetup"), {"-f", "--show", s.image});
        if (r.ok && !r.output.isEmpty())
            break;
        QThread::msleep(100);
    }
    if (!r.ok || r.output.isEmpty())
        return "no loop device: " + r.output;
    s.loop = r.output;
    QStringList args{s.loop, place};
    if (s.fs == Fs::Ext4)
        args = QStringList{"-t", "ext4", s.loop, place};
    if (const auto m = Run(Mounter(s.fs), args); !m.ok) {
        Run(FindTool("losetup"), {"-d", s.loop});
        s.loop.clear();
        return "mount refused: " + m.output;
    }
    s.at = place;
    return {};
}

bool Detach(Stick& s)
{
    if (!s.at.isEmpty()) {
        bool done = false;
        for (int i = 0; i < 30 && !done; ++i) {
            done = Run(FindTool("umount"), {s.at}).ok;
            if (!done)
                QThread::msleep(100);
        }
        if (!done)
            return false;
        s.at.clear();
    }
    if (!s.loop.isEmpty()) {
        // Asked once to let go, the device stays bound until the FUSE daemon, which goes on
        // writing after umount returns, has closed it; only then is the image whole, to be
        // copied or mounted again. Other tests may bind the device to their image meanwhile:
        // it is ours while it shows our image.
        const QString backing = "/sys/block/" + QFileInfo(s.loop).fileName() + "/loop/backing_file";
        const QString image = QFileInfo(s.image).canonicalFilePath();
        const auto ours = [&] {
            QFile f(backing);
            return f.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(f.readAll()).trimmed() == image;
        };
        for (int i = 0; i < 30 && ours() && !Run(FindTool("losetup"), {"-d", s.loop}).ok; ++i)
            QThread::msleep(100);
        for (int i = 0; i < 600 && ours(); ++i)
            QThread::msleep(50);
        if (ours())
            return false;
        s.loop.clear();
    }
    return true;
}

// ---------------------------------------------------------------------------
// One sequence, played on sticks of its own with a state folder of its own.

// How many calls of each kind the helper makes before its start mark; a kill counts from there.
std::map<std::string, int> startCalls;
// Commands that were really killed, over all sequences.
std::atomic<int> kills{0};
QString strace;

class Sequence {
public:
    explicit Sequence(const Script& script) : m_script(script) {}
    ~Sequence()
    {
        bool clean = true;
        for (Stick& s : m_sticks)
            clean = Detach(s) && clean;
        if (!clean) {
            for (Stick& s : m_sticks)
                if (!s.at.isEmpty())
                    Run(FindTool("umount"), {"-l", s.at});
            // Never removed under a mount that stayed.
            m_work.setAutoRemove(false);
        }
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    // Empty when every invariant held; else what broke, and after which step.
    QString Play()
    {
        if (!m_work.isValid())
            return "no temporary folder";
        QDir(m_work.path()).mkpath("state");
        QDir(m_work.path()).mkpath("mnt");
        QDir(m_work.path()).mkpath("mnt2");
        if (const QString why = NewStick(m_script.fs); !why.isEmpty())
            return "setup: " + why;
        m_current = 0;
        if (const QString why = Attach(m_sticks[0], Home()); !why.isEmpty())
            return "setup: " + why;
        Stick& s = m_sticks[0];
        MakeFolder(s, "DCIM", {"IMG_0001.JPG", "IMG_0002.JPG", "img_0003.jpg", "MVI_0004.MOV"});
        MakeFolder(s, "Other", {"note.txt"});
        for (std::size_t i = 0; i < m_script.steps.size(); ++i) {
            m_step = int(i) + 1;
            const QString why = Do(m_script.steps[i]);
            if (qEnvironmentVariableIntValue("KORVALO_ADVERSARY_VERBOSE"))
                qInfo("%d %s -> %s", m_step, m_script.steps[i].Text().c_str(), qPrintable(Show()));
            if (!why.isEmpty())
                return QString("step %1 (%2): %3").arg(m_step).arg(Q(m_script.steps[i].Text()), why);
            if (!m_problems.isEmpty())
                break;
        }
        if (m_problems.isEmpty())
            FinalCheck();
        return m_problems.join("\n");
    }

private:
    // The stick as it is now, for following a sequence step by step.
    QString Show()
    {
        if (!Current() || Current()->at.isEmpty())
            return "unmounted";
        QStringList shown;
        for (const Entry& e : ScanStick(Root()))
            if (!e.dir)
                shown << Q(e.folder + "/" + e.name) + "=" + Q(e.content.substr(0, 12));
        return QString("stick %1 at %2: ").arg(m_current).arg(Current()->at) + shown.join(" ");
    }
    QString Home() const { return m_work.filePath("mnt"); }
    QString Elsewhere() const { return m_work.filePath("mnt2"); }
    Stick* Current() { return m_current >= 0 ? &m_sticks[std::size_t(m_current)] : nullptr; }
    std::string Root() { return QFile::encodeName(Current()->at).toStdString(); }

    void Problem(const QString& what)
    {
        m_problems << QString("%1 on stick %2 (%3): %4")
                         .arg(m_step > int(m_script.steps.size()) ? QString("at the end") : QString("after step %1").arg(m_step))
                         .arg(m_current)
                         .arg(FsName(Current()->fs), what);
    }

    QString NewStick(Fs fs)
    {
        Stick s;
        s.fs = fs;
        s.image = m_work.filePath(QString("stick%1.img").arg(m_sticks.size()));
        if (const QString why = Format(fs, s.image); !why.isEmpty())
            return why;
        m_sticks.push_back(s);
        return {};
    }

    std::string NewContent(const std::string& what)
    {
        ++m_made;
        // Every file a size of its own, as photos have: where a file is known by its size and
        // time, a newcomer of the very size and second of the file it replaced cannot be told
        // from it, which README names as a risk that remains.
        std::string text = what + " #" + std::to_string(m_made) + " ";
        text.resize(std::max(std::size_t(100 + 3 * m_made), text.size() + 1), char('a' + m_made % 26));
        return text;
    }

    void AddFile(Stick& s, int folder, const std::string& name, const std::string& content)
    {
        FileModel f;
        f.uid = ++m_uids;
        f.content = content;
        f.folder = folder;
        f.names = {name};
        f.history = {name};
        s.model.files.push_back(f);
    }

    bool WriteFile(const std::string& path, const std::string& content)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
        return ::close(fd) == 0 && ok;
    }

    void MakeFolder(Stick& s, const std::string& path, const std::vector<std::string>& names)
    {
        ::mkdir((Root() + "/" + path).c_str(), 0755);
        s.model.folders.push_back({path});
        const int folder = int(s.model.folders.size()) - 1;
        for (const std::string& name : names) {
            const std::string content = NewContent(path + "/" + name);
            if (WriteFile(Root() + "/" + path + "/" + name, content))
                AddFile(s, folder, name, content);
        }
    }

    // The helper, let finish or killed at a call counted from its start mark.
    // folder "" is the stick's root.
    QStringList HelperArgs(const std::string& command, const std::string& arg, const std::string& folder)
    {
        return {"--run", Q(command), Q(arg == "-" ? std::string() : arg),
                Q(folder.empty() ? Root() : Root() + "/" + folder)};
    }
    std::unique_ptr<QProcess> StartHelper(const std::string& command, const std::string& arg, const std::string& folder,
                                          const std::string& kill)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ChildEnvironment(m_work.filePath("state")));
        QStringList args = HelperArgs(command, arg, folder);
        if (kill.empty()) {
            p->start(WALK_HELPER, args);
        } else {
            const auto plus = kill.find('+');
            const std::string call = kill.substr(0, plus);
            const auto before = startCalls.find(call);
            const int n = std::atoi(kill.c_str() + plus + 1) + (before == startCalls.end() ? 0 : before->second);
            p->start(strace, QStringList{"-qq", "-o", "/dev/null", "-e",
                                         Q("inject=" + call + ":signal=KILL:when=" + std::to_string(n)), WALK_HELPER}
                                 + args);
        }
        p->waitForStarted(10000);
        return p;
    }

    struct Told {
        std::vector<std::pair<std::string, std::string>> rows; // name, content
        int told = 0; // messages; questions are answered and not counted
    };
    static Told Parse(const QByteArray& out)
    {
        Told t;
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() < 2)
                continue;
            std::string a, b;
            Unhex(f[1].toStdString(), a);
            if (f.size() > 2)
                Unhex(f[2].toStdString(), b);
            if (f[0] == "ROW")
                t.rows.emplace_back(a, b);
            else if (f[0] == "TOLD")
                ++t.told;
        }
        return t;
    }

    static std::string Target(const std::string& command, const std::string& arg, const std::string& name)
    {
        if (command.rfind("case", 0) == 0)
            return ApplyNameCase(name, arg == "upper" ? NameCase::Upper : NameCase::Lower);
        return ReplaceExt(name, NormalizeExt(arg == "-" ? std::string() : arg));
    }

    // The names the command may give to any file of the folder, under any name it may have.
    void WidenEveryName(const std::string& command, const std::string& arg, const std::string& path)
    {
        Model& m = Current()->model;
        const int folder = m.FolderAt(path);
        for (FileModel& f : m.files) {
            if (f.folder != folder)
                continue;
            const std::set<std::string> names = f.names;
            for (const std::string& name : names) {
                const std::string to = Target(command, arg, name);
                if (to.empty())
                    continue;
                f.names.insert(to);
                f.history.insert(to);
            }
        }
    }

    // The names the command may give to the files it listed.
    void Widen(const std::string& command, const std::string& arg, const std::string& path, const Told& told)
    {
        Model& m = Current()->model;
        const int folder = m.FolderAt(path);
        if (command == "undo") {
            for (FileModel& f : m.files)
                if (f.folder == folder)
                    f.names.insert(f.history.begin(), f.history.end());
            return;
        }
        for (const auto& [name, content] : told.rows) {
            const std::string to = Target(command, arg, name);
            if (to.empty())
                continue;
            const auto widen = [&](FileModel& f) {
                f.names.insert(to);
                f.history.insert(to);
            };
            if (FileModel* f = m.ByContent(content)) {
                if (f->folder == folder)
                    widen(*f);
                continue;
            }
            // Read while another window was landing a file under that name (the placeholder's
            // token, say): the command renames by name, so whichever file may bear it may move.
            for (FileModel& f : m.files)
                if (f.folder == folder && f.names.count(name))
                    widen(f);
        }
    }

    // Where each file is now, read without recovery: every file the user has is still on the
    // stick (hidden, perhaps, until recovery), in its folder, under a name it may have; at the
    // end (final) nothing hidden, doubled or unknown is left.
    void Observe(bool final)
    {
        Stick& s = *Current();
        Model& m = s.model;
        const std::vector<Entry> entries = ScanStick(Root());
        std::map<std::string, std::vector<const Entry*>> byContent;
        for (const Entry& e : entries)
            if (e.regular)
                byContent[e.content].push_back(&e);
        for (FileModel& f : m.files) {
            const auto found = byContent.find(f.content);
            const std::string& path = m.folders[std::size_t(f.folder)].path;
            if (found == byContent.end()) {
                Problem(QString("the file %1 (once %2) is lost").arg(Q(f.content), Q(*f.history.begin())));
                continue;
            }
            std::vector<const Entry*> visible;
            QStringList where;
            for (const Entry* e : found->second) {
                where << Q(e->folder + "/" + e->name);
                if (e->folder != path)
                    Problem(QString("the file %1 is in %2, not in its folder %3").arg(Q(f.content), Q(e->folder), Q(path)));
                else if (!Hidden(e->name))
                    visible.push_back(e);
            }
            QStringList may;
            for (const std::string& n : f.names)
                may << Q(n);
            // Both of its names taken by other files, recovery lands it beside them.
            const auto mayBeNamed = [&f](const std::string& name) {
                if (f.names.count(name))
                    return true;
                for (const std::string& own : f.history)
                    if (IsAsideName(name, own))
                        return true;
                return false;
            };
            for (const Entry* e : visible)
                if (!mayBeNamed(e->name))
                    Problem(QString("the file %1 is named %2, which no command gave it (it may be: %3)")
                                .arg(Q(f.content), Q(e->name), may.join(", ")));
            const bool once = found->second.size() == 1 && visible.size() == 1 && visible[0]->links == 1;
            if (once) {
                f.names = {visible[0]->name};
                f.history.insert(visible[0]->name);
            } else if (final) {
                Problem(QString("the file %1 is not there once and visible: %2").arg(Q(f.content), where.join(", ")));
            }
        }
        for (const Entry& e : entries) {
            const QString at = Q(e.folder + "/" + e.name);
            if (e.dir) {
                if (!e.folder.empty() || m.FolderAt(e.name) < 0)
                    Problem("a folder no one made: " + at);
                continue;
            }
            if (final && IsHexTemp(e.name))
                Problem("left hidden: " + at);
            if (e.folder.empty() && !(e.regular && LooksLikePlaceholder(e.content) && !final)) {
                Problem("a file in the root: " + at);
                continue;
            }
            if (!e.regular || m.ByContent(e.content))
                continue;
            if (LooksLikePlaceholder(e.content)) {
                if (final)
                    Problem(QString("left a placeholder: %1 holding \"%2\"").arg(at, Q(e.content)));
            } else {
                Problem(QString("a file no one made: %1 holding \"%2\"").arg(at, Q(e.content)));
            }
        }
    }

    static bool IsHexTemp(const std::string& name)
    {
        const std::string prefix = ".korvalo~";
        return name.compare(0, prefix.size(), prefix) == 0;
    }

    // The visible name of each file of the folder, read now.
    std::map<int, std::string> NamesIn(int folder)
    {
        std::map<int, std::string> names;
        Model& m = Current()->model;
        if (folder < 0)
            return names;
        const std::vector<Entry> entries = ScanStick(Root());
        for (const Entry& e : entries) {
            if (!e.regular || Hidden(e.name) || e.folder != m.folders[std::size_t(folder)].path)
                continue;
            if (const FileModel* f = m.ByContent(e.content))
                names[f->uid] = names.count(f->uid) ? std::string("<twice>") : e.name;
        }
        return names;
    }

    QString Command(const Step& step)
    {
        const std::string& verb = step.Word(0);
        const std::string& path = step.Word(1);
        std::string command = "undo", arg = "-";
        if (verb == "walk" || verb == "file") {
            command = step.Word(2) + (verb == "walk" ? "-list" : "-file");
            arg = step.Word(3);
        }
        Model& m = Current()->model;
        const int folder = m.FolderAt(path);
        const std::map<int, std::string> before = NamesIn(folder);
        // What the undo has to take back or tell about: renames still to be seen on the disk.
        std::vector<Renamed> owed;
        if (command == "undo") {
            for (const Renamed& r : m.renamed)
                if (r.folder == folder && r.path == path && before.count(r.uid) && before.at(r.uid) == r.to)
                    owed.push_back(r);
            Widen(command, arg, path, {});
        }
        const bool commandLine = step.words.back() == "cli";
        auto p = StartHelper(commandLine ? "cli-" + command : command, arg, path, step.kill);
        const Outcome o = Finish(*p);
        kills += o.killed;
        Told told = Parse(o.out);
        if (commandLine)
            told.told += CommandLineMessages(o.err);
        // 3: no such folder to list.
        if (!o.killed && o.code != 0 && o.code != 3)
            return QString("the helper ended with %1").arg(o.code);
        Widen(command, arg, path, told);
        const std::map<int, std::string> after = NamesIn(folder);
        if (command != "undo") {
            ++m.commands;
            m_lastRowsPath = path;
            m_lastRows.clear();
            for (const auto& [name, content] : told.rows)
                m_lastRows.emplace_back(name, Target(command, arg, name));
            for (const auto& [name, content] : told.rows) {
                const FileModel* f = m.ByContent(content);
                const std::string to = Target(command, arg, name);
                if (f && f->folder == folder && after.count(f->uid) && after.at(f->uid) == to && to != name)
                    m.renamed.push_back({f->uid, folder, path, to, Current()->at, m.commands});
            }
        } else {
            bool moved = false;
            for (const auto& [uid, name] : before) {
                if (after.count(uid) && after.at(uid) != name) {
                    moved = true;
                    m.renamed.erase(std::remove_if(m.renamed.begin(), m.renamed.end(),
                                                   [&](const Renamed& r) { return r.uid == uid && r.to == name; }),
                                    m.renamed.end());
                }
            }
            // A file hidden before the undo (a killed move's) was brought back by its listing's
            // recovery and perhaps moved by the undo as well: not seen as a move from here.
            for (const auto& [uid, name] : after)
                moved = moved || !before.count(uid);
            // An undo that went to its end, and told of what it left, ended its command's turn:
            // what it left is owed by no later undo. What it left is told before the turn ends,
            // so one killed after it told may have ended the turn as well.
            if (!owed.empty() && ((!o.killed && moved) || told.told > 0)) {
                int newest = 0;
                for (const Renamed& r : owed)
                    newest = std::max(newest, r.command);
                m.renamed.erase(std::remove_if(m.renamed.begin(), m.renamed.end(),
                                               [&](const Renamed& r) { return r.folder == folder && r.command == newest; }),
                                m.renamed.end());
            }
            if (!o.killed && !owed.empty() && !moved && told.told == 0) {
                QStringList names;
                bool elsewhere = false;
                for (const Renamed& r : owed) {
                    names << Q(r.to);
                    elsewhere = elsewhere || r.at != Current()->at;
                }
                Problem(QString("the undo moved nothing back and told nothing, though %1 %2 renamed by a command%3")
                            .arg(names.join(", "), names.size() == 1 ? "was" : "were",
                                 elsewhere ? " (the stick mounted at another place since)" : ""));
            }
        }
        Observe(false);
        return {};
    }

    // A command line's command over every folder of the stick, or its undo from the root:
    // any file may get the command's name, or any name it had.
    QString Tree(const Step& step)
    {
        Model& m = Current()->model;
        const bool undo = step.Word(1) == "undo";
        const std::string command = undo ? "undo" : step.Word(1) + "-list";
        const std::string arg = undo ? "-" : step.Word(2);
        for (const FolderModel& folder : m.folders) {
            if (folder.path.empty())
                continue;
            if (undo)
                Widen(command, arg, folder.path, {});
            else
                WidenEveryName(command, arg, folder.path);
        }
        auto p = StartHelper((undo ? "cli-" : "cli-tree-") + command, arg, "", step.kill);
        const Outcome o = Finish(*p);
        kills += o.killed;
        if (!o.killed && o.code != 0 && o.code != 3)
            return QString("the helper ended with %1").arg(o.code);
        if (!undo)
            ++m.commands;
        Observe(false);
        return {};
    }

    QString Both(const Step& step)
    {
        const std::string& path = step.Word(1);
        struct Run {
            std::string command, arg;
            bool commandLine = false;
            std::unique_ptr<QProcess> p;
        } runs[2];
        for (int i = 0; i < 2; ++i) {
            std::string what = step.Word(2 + std::size_t(i));
            runs[i].commandLine = what.rfind("cli-", 0) == 0;
            if (runs[i].commandLine)
                what.erase(0, 4);
            const auto dash = what.find('-');
            runs[i].command = what == "undo" || what == "list" ? what : what.substr(0, dash) + "-list";
            runs[i].arg = dash == std::string::npos ? "-" : what.substr(dash + 1);
            if (runs[i].command == "undo")
                Widen("undo", "-", path, {});
        }
        for (auto& r : runs)
            r.p = StartHelper(r.commandLine ? "cli-" + r.command : r.command, r.arg, path, {});
        for (auto& r : runs) {
            const Outcome o = Finish(*r.p);
            if (o.code != 0 && o.code != 3)
                return QString("the helper ended with %1").arg(o.code);
            Widen(r.command, r.arg, path, Parse(o.out));
        }
        // Each undo of the two took back the newest command of the folder it found, or was
        // refused while the other ran: what the newest ones renamed is owed by no later undo
        // (a name they gave may be the one the command before them took back to).
        int undos = 0;
        for (const auto& r : runs)
            undos += r.command == "undo" ? 1 : 0;
        if (undos > 0) {
            Model& m = Current()->model;
            const int folder = m.FolderAt(path);
            std::set<int> commands;
            for (const Renamed& r : m.renamed)
                if (r.folder == folder)
                    commands.insert(r.command);
            std::set<int> newest;
            for (auto it = commands.rbegin(); it != commands.rend() && int(newest.size()) < undos; ++it)
                newest.insert(*it);
            m.renamed.erase(std::remove_if(m.renamed.begin(), m.renamed.end(),
                                           [&](const Renamed& r) { return r.folder == folder && newest.count(r.command); }),
                            m.renamed.end());
        }
        // The command line lists the folder again after the rows it printed, so while the
        // other one runs it may take a file under any name that one gave it: widened last,
        // and twice for two of them.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& r : runs)
                if (r.commandLine && r.command != "undo" && r.command != "list")
                    WidenEveryName(r.command, r.arg, path);
        Observe(false);
        return {};
    }

    QString FolderStep(const Step& step)
    {
        Stick& s = *Current();
        Model& m = s.model;
        const std::string& path = step.Word(1);
        const int folder = m.FolderAt(path);
        if (folder < 0)
            return {};
        const std::string full = Root() + "/" + path;
        if (step.Word(0) == "mvdir") {
            std::string to;
            for (int year = 2026; to.empty() || m.FolderAt(to) >= 0; ++year)
                to = (path.rfind("DCIM", 0) == 0 ? std::string("DCIM") : path) + "-" + std::to_string(year);
            if (::rename(full.c_str(), (Root() + "/" + to).c_str()) != 0)
                return "mv refused: " + QString::fromLocal8Bit(std::strerror(errno));
            m.folders[std::size_t(folder)].path = to;
            if (step.Word(2) != "new")
                return {};
        } else {
            // A file written just before may still be open in the FUSE daemon's view (its
            // release comes after close returns): its removal then leaves it as
            // .fuse_hidden… until the release, and the folder is not empty yet.
            bool removed = false;
            for (int attempt = 0; attempt < 20 && !removed; ++attempt) {
                if (attempt > 0)
                    QThread::msleep(50);
                removed = Run(FindTool("rm"), {"-rf", Q(full)}).ok;
            }
            if (!removed)
                return "rm -rf refused";
            m.files.erase(std::remove_if(m.files.begin(), m.files.end(), [&](const FileModel& f) { return f.folder == folder; }),
                          m.files.end());
            m.folders[std::size_t(folder)].path.clear();
        }
        // The camera makes its folder again and takes new photos.
        MakeFolder(s, path, {"IMG_" + std::to_string(100 + m_made) + ".JPG", "IMG_" + std::to_string(101 + m_made) + ".JPG"});
        return {};
    }

    QString StickStep(const Step& step)
    {
        const std::string& how = step.Word(1);
        Stick& now = *Current();
        if (step.Word(0) == "remount") {
            if (!Detach(now))
                return "cannot unmount";
            if (const QString why = Attach(now, how == "other" ? Elsewhere() : Home()); !why.isEmpty())
                return why;
            Observe(false);
            return {};
        }
        if (!Detach(now))
            return "cannot unmount";
        int next = -1;
        if (how == "other" || how == "reformat") {
            Fs fs = now.fs;
            if (how == "reformat")
                fs = AllFs[(int(now.fs) + 1 + m_made % 3) % 4];
            if (const QString why = NewStick(fs); !why.isEmpty())
                return why;
            next = int(m_sticks.size()) - 1;
        } else if (how == "clone") {
            Stick copy = m_sticks[std::size_t(m_current)];
            copy.image = m_work.filePath(QString("stick%1.img").arg(m_sticks.size()));
            if (!Run(FindTool("cp"), {"--sparse=always", now.image, copy.image}).ok)
                return "cannot copy the image";
            // Both copies answer to the same undo history: what either owes is not told apart.
            copy.model.renamed.clear();
            m_sticks[std::size_t(m_current)].model.renamed.clear();
            m_sticks.push_back(copy);
            next = int(m_sticks.size()) - 1;
        } else {
            next = std::atoi(step.Word(2).c_str()) % int(m_sticks.size());
        }
        m_current = next;
        Stick& s = *Current();
        if (const QString why = Attach(s, Home()); !why.isEmpty())
            return why;
        if (s.model.folders.empty()) {
            // Another camera's card.
            MakeFolder(s, "DCIM", {"IMG_0001.JPG", "DSC_0002.JPG", "img_0003.jpg"});
            MakeFolder(s, "Other", {"note.txt"});
        }
        Observe(false);
        return {};
    }

    // A renamed file deleted and a new one made under its name, or bytes written into a name.
    QString FileStep(const Step& step)
    {
        Stick& s = *Current();
        Model& m = s.model;
        const std::string& path = step.Word(1);
        const int folder = m.FolderAt(path);
        if (folder < 0)
            return {};
        const std::string dir = Root() + "/" + path + "/";
        std::string name;
        if (step.Word(0) == "replace") {
            std::vector<std::string> names;
            for (const auto& [uid, n] : NamesIn(folder))
                if (n != "<twice>")
                    names.push_back(n);
            std::sort(names.begin(), names.end());
            if (names.empty())
                return {};
            name = names[std::size_t(std::atoi(step.Word(2).c_str())) % names.size()];
            // The file goes with its name unless it has another one (a second link).
            std::string deleted;
            int copies = 0;
            const std::vector<Entry> before = ScanStick(Root());
            for (const Entry& e : before)
                if (e.folder == path && e.name == name && e.regular)
                    deleted = e.content;
            for (const Entry& e : before)
                copies += e.regular && e.content == deleted;
            if (::unlink((dir + name).c_str()) != 0)
                return {};
            if (copies == 1)
                m.files.erase(std::remove_if(m.files.begin(), m.files.end(),
                                             [&](const FileModel& f) { return f.folder == folder && f.content == deleted; }),
                              m.files.end());
        } else {
            if (m_lastRows.empty() || m_lastRowsPath != path)
                return {};
            const auto& [listed, target] = m_lastRows[std::size_t(std::atoi(step.Word(3).c_str())) % m_lastRows.size()];
            name = step.Word(2) == "old" ? listed : target;
            // exfat-fuse loses what is written under another spelling of a name it renamed
            // (its kernel entry goes stale): the volume's fault, not the renamer's.
            if (s.fs == Fs::ExFat)
                for (const Entry& e : ScanStick(Root()))
                    if (e.folder == path && e.name != name && FoldNameCase(e.name) == FoldNameCase(name))
                        return {};
        }
        std::set<std::string> present;
        for (const Entry& e : ScanStick(Root()))
            present.insert(e.content);
        const std::string content = NewContent("new " + path + "/" + name);
        if (!WriteFile(dir + name, content))
            return {};
        // Written into a file of the user's: the same file with new bytes; else a new file.
        std::set<std::string> now;
        for (const Entry& e : ScanStick(Root()))
            now.insert(e.content);
        FileModel* rewritten = nullptr;
        for (FileModel& f : m.files)
            if (present.count(f.content) && !now.count(f.content))
                rewritten = &f;
        if (rewritten) {
            rewritten->content = content;
        } else {
            AddFile(s, folder, name, content);
            // Named as the volume keeps it, which may be another case of an existing name.
            for (const Entry& e : ScanStick(Root()))
                if (e.content == content && !Hidden(e.name))
                    m.files.back().names = m.files.back().history = {e.name};
        }
        Observe(false);
        return {};
    }

    QString List(const std::string& path)
    {
        auto p = StartHelper("list", "-", path, {});
        const Outcome o = Finish(*p);
        if (o.code != 0 && o.code != 3)
            return QString("the helper ended with %1").arg(o.code);
        return {};
    }

    QString Do(const Step& step)
    {
        const std::string& verb = step.Word(0);
        if (verb == "walk" || verb == "file" || verb == "undo")
            return Command(step);
        if (verb == "both")
            return Both(step);
        if (verb == "tree")
            return Tree(step);
        if (verb == "mvdir" || verb == "rmdir")
            return FolderStep(step);
        if (verb == "remount" || verb == "swap")
            return StickStep(step);
        if (verb == "replace" || verb == "write")
            return FileStep(step);
        if (verb == "list") {
            const QString why = List(step.Word(1));
            Observe(false);
            return why;
        }
        return "unknown step";
    }

    // Every folder of every stick opened as the window opens it, then checked.
    void FinalCheck()
    {
        if (!Detach(*Current())) {
            m_problems << "cannot unmount at the end";
            return;
        }
        m_step = int(m_script.steps.size()) + 1;
        for (std::size_t i = 0; i < m_sticks.size(); ++i) {
            m_current = int(i);
            if (const QString why = Attach(m_sticks[i], Home()); !why.isEmpty()) {
                m_problems << "cannot mount stick " + QString::number(i) + ": " + why;
                return;
            }
            std::vector<std::string> folders;
            for (const Entry& e : ScanStick(Root()))
                if (e.dir && e.folder.empty())
                    folders.push_back(e.name);
            for (const std::string& f : folders)
                List(f);
            Observe(true);
            Detach(m_sticks[i]);
        }
    }

    Script m_script;
    QTemporaryDir m_work{QDir::tempPath() + "/korvalo-adversary-XXXXXX"};
    std::vector<Stick> m_sticks;
    int m_current = -1;
    int m_step = 0;
    int m_made = 0;
    int m_uids = 0;
    QStringList m_problems;
    // The rows the last command listed, with the names it meant to give them.
    std::string m_lastRowsPath;
    std::vector<std::pair<std::string, std::string>> m_lastRows;
};

// What kind of fault a problem line tells, for counting the distinct ones.
QString Signature(const QString& problems, Fs fs)
{
    static const char* const kinds[] = {"is lost", "mounted at another place since", "not in its folder", "which no command gave it", "not there once",
                                        "left hidden", "left a placeholder", "a file no one made",
                                        "a folder no one made", "a file in the root", "moved nothing back",
                                        "the helper ended", "setup", "cannot mount", "cannot unmount"};
    QStringList found;
    for (const char* kind : kinds)
        if (problems.contains(QLatin1String(kind)))
            found << kind;
    return QString(FsName(fs)) + ": " + (found.isEmpty() ? QString("other") : found.join(" + "));
}

struct Finding {
    unsigned long long seed = 0;
    Script script;
    QString problems;
    QString signature;
};

// The fewest steps that still break the same way, one step left out at a time.
Script Shrink(const Script& failing, const QString& signature)
{
    Script best = failing;
    for (bool cut = true; cut;) {
        cut = false;
        for (std::size_t i = best.steps.size(); i-- > 0;) {
            Script fewer = best;
            fewer.steps.erase(fewer.steps.begin() + long(i));
            const QString problems = Sequence(fewer).Play();
            if (!problems.isEmpty() && Signature(problems, fewer.fs) == signature) {
                best = fewer;
                cut = true;
            }
        }
    }
    return best;
}

unsigned long long EnvNumber(const char* name, unsigned long long otherwise)
{
    bool ok = false;
    const unsigned long long n = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? n : otherwise;
}

} // namespace

class tst_adversary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("mounting the test sticks needs root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            QSKIP("no usable /dev/fuse");
        for (const char* tool : {"losetup", "umount", "mount", "cp", "rm", "mkfs.exfat", "mount.exfat-fuse", "mkntfs",
                                 "ntfslabel", "ntfs-3g", "mkfs.ext2", "fuse2fs", "mkfs.ext4", "strace"})
            if (FindTool(tool).isEmpty())
                QSKIP(qPrintable(QString("%1 not installed (see TEST_PACKAGES in tools/packages.sh)").arg(tool)));
        strace = FindTool("strace");
        // The calls the helper makes before its start mark, where every kill point counts from.
        QTemporaryDir logDir;
        const QString log = logDir.filePath("calls.log");
        QProcess p;
        p.setProcessEnvironment(ChildEnvironment(logDir.path()));
        p.start(strace, {"-qq", "-o", log, WALK_HELPER, "--run", "mark", "-", "/"});
        p.waitForFinished(60000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            QSKIP(qPrintable("strace cannot trace here: " + QString::fromLocal8Bit(p.readAllStandardError())));
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        static const QRegularExpression call(R"(^(\w+)\()");
        for (const QByteArray& line : calls.readAll().split('\n')) {
            const auto m = call.match(QString::fromLatin1(line));
            if (!m.hasMatch())
                continue;
            if (m.captured(1) == "getppid")
                break;
            ++startCalls[m.captured(1).toStdString()];
        }
        // The kernel's ext4 on a loop device, as a disk made with small inodes is mounted.
        QTemporaryDir probe;
        Stick s;
        s.fs = Fs::Ext4;
        s.image = probe.filePath("probe.img");
        QDir().mkpath(probe.filePath("mnt"));
        if (const QString why = Format(Fs::Ext4, s.image); !why.isEmpty())
            QSKIP(qPrintable("ext4: " + why));
        if (const QString why = Attach(s, probe.filePath("mnt")); !why.isEmpty())
            QSKIP(qPrintable("ext4: " + why));
        QVERIFY(Detach(s));
    }

    // Sequences that broke an invariant once, kept as they were found (shrunk).
    void found_data()
    {
        QTest::addColumn<QString>("steps");
        // Killed with the photo parked and a placeholder under its new name; the folder moved
        // away and a new one made at its path, which is opened first: the photo must not stay
        // hidden in the folder moved away. The same with a dd clone of the stick opened first.
        QTest::newRow("exfat: parked, folder moved, new folder opened first")
            << "exfat: walk DCIM ext jpeg @renameat+3; mvdir DCIM new; list DCIM";
        QTest::newRow("exfat: parked, clone opened first") << "exfat: walk DCIM ext jpeg @renameat+3; swap clone; list DCIM";
        // A renamed file deleted and a new one made under its name, which gets its inode number
        // again on a disk that keeps no birth time: the undo must leave the newcomer alone.
        QTest::newRow("ext4: newcomer with a reused inode number") << "ext4: walk DCIM ext txt; replace DCIM 0; undo DCIM";
        // Killed with the photo under its new name and the old name moved to the temporary
        // name (a second link), then the folder moved away: no hidden name may stay.
        QTest::newRow("ext2-fuse: second link, folder moved, new folder opened first")
            << "ext2-fuse: file DCIM ext jpeg @unlinkat+1; mvdir DCIM new; list DCIM";
        // The stick put into another port: its folder is the same, and the undo takes its
        // renames back or tells why not.
        QTest::newRow("ntfs-3g: two links, folder moved, new folder opened first")
            << "ntfs-3g: walk DCIM ext JPG @renameat+2; mvdir DCIM new";
        // Killed with the photo under both names, then written into under its new name by
        // another program: one name must still be left.
        QTest::newRow("ntfs-3g: two links, written into") << "ntfs-3g: walk DCIM ext JPG @renameat+2; write DCIM new 2";
        // A command killed before it moved anything, and an undo killed at its last file, which
        // recovery then lands: the next undo takes back the command before, or tells why not.
        QTest::newRow("ext4: undo after a command killed before its first move")
            << "ext4: walk DCIM case upper; walk DCIM ext txt @renameat2+2; undo DCIM";
        QTest::newRow("exfat: undo after an undo killed midway")
            << "exfat: walk DCIM ext txt; walk DCIM ext JPG; undo DCIM @renameat+9; undo DCIM";
        // Two windows give the folder's files other extensions at once, on a volume where a
        // move is a second link: no file may be left under both new names.
        QTest::newRow("ext2-fuse: two walks at once") << "ext2-fuse: both DCIM ext-jpeg ext-txt";
        // Killed with the file under its new name and its hidden second name, then written
        // into: the hidden name must go all the same.
        QTest::newRow("ntfs-3g: two links, written into, folder moved")
            << "ntfs-3g: walk DCIM case upper @renameat+2; write DCIM old 2; mvdir DCIM new";
        QTest::newRow("ntfs-3g: hidden second name, written into") << "ntfs-3g: file DCIM ext jpeg @unlinkat+1; write DCIM new 0";
        // A case walk killed before its first move, on a volume that ignores case: the undo
        // takes back the command before, not the killed one under another spelling.
        QTest::newRow("exfat: undo after a case walk killed before its first move")
            << "exfat: file DCIM case lower; walk DCIM case upper @fsync+2; undo DCIM";
        // The undo's listing lands the parked file under its new name first, then takes it back.
        QTest::newRow("exfat: undo after a walk killed with a file parked")
            << "exfat: walk DCIM case upper; walk DCIM ext jpeg @renameat+4; undo DCIM";
        QTest::newRow("ext4: undo after a mount at another place") << "ext4: walk DCIM ext txt; remount other; undo DCIM";
        QTest::newRow("ntfs-3g: undo after a mount at another place") << "ntfs-3g: walk DCIM ext txt; remount other; undo DCIM";
        // The same kills and races with the commands given on the command line, and one
        // history shared with the window's commands.
        QTest::newRow("exfat: command line killed with a file parked, then its undo")
            << "exfat: walk DCIM ext jpeg cli @renameat+3; undo DCIM cli; list DCIM";
        QTest::newRow("ntfs-3g: command line killed at its second link, folder moved")
            << "ntfs-3g: walk DCIM case upper cli @renameat+2; mvdir DCIM new; undo DCIM cli";
        QTest::newRow("ext2-fuse: command line's case walk undone by the window's undo")
            << "ext2-fuse: walk DCIM case upper cli; undo DCIM";
        QTest::newRow("exfat: window's walk undone on the command line, killed midway")
            << "exfat: walk DCIM ext txt; undo DCIM cli @renameat+2; undo DCIM cli";
        QTest::newRow("exfat: command line racing the window's undo") << "exfat: walk DCIM case upper; both DCIM cli-case-lower undo";
        QTest::newRow("ext4: two command lines racing") << "ext4: both DCIM cli-ext-txt cli-undo";
        // An undo that leaves a file (its old name taken meanwhile), killed right after it
        // told so: the next undo owes it nothing more. Told only after the turn ended, the
        // kill at that point lost the message and the next undo said nothing.
        QTest::newRow("ext4: undo killed as it tells what it left")
            << "ext4: walk DCIM ext txt cli; write DCIM old 2; undo DCIM cli @write+4; undo DCIM";
        // Killed with the photo parked, then both of its names taken by another program's
        // files: recovery lands it beside them rather than leave it hidden.
        QTest::newRow("exfat: parked, then both names taken") << "exfat: swap other; walk DCIM ext jpeg @fdatasync+4; write DCIM new 3; write DCIM old 3";
        // The command line over the whole stick, each folder's plan written while the folder
        // before is walked, killed in a folder; its undo from the root, and the window's in
        // one folder.
        QTest::newRow("exfat: tree killed with a file parked, undone from the root")
            << "exfat: walk DCIM case upper; tree case lower; tree ext txt @renameat+7; tree undo; undo DCIM";
        QTest::newRow("ntfs-3g: tree killed at a second link, one folder undone in the window")
            << "ntfs-3g: tree ext jpeg @renameat+8; undo DCIM; tree undo";
        // Killed with a file under both names, then a dd clone of the stick opened, whose
        // recovery is killed between the record leaving the journal and its keeping among the
        // settled: the original stick, put back, must still lose its second name.
        QTest::newRow("ntfs-3g: second link settled on a clone, killed in between")
            << "ntfs-3g: walk DCIM ext txt @renameat+5; swap clone; undo DCIM @write+3";
        // Two undos at once take back the two newest commands, one after the other, or one
        // of them is refused while the other runs: the next undo owes neither.
        QTest::newRow("exfat: two undos at once, then another")
            << "exfat: walk DCIM case lower; walk DCIM case upper; both DCIM undo cli-undo; undo DCIM cli";
    }
    void found()
    {
        QFETCH(QString, steps);
        Script script;
        QVERIFY(ParseScript(steps.toStdString(), script));
        const QString problems = Sequence(script).Play();
        QVERIFY2(problems.isEmpty(), qPrintable(steps + "\n" + problems));
    }

    // Random sequences. Run as it is (CTest), the same few hundred seeds every time, so that a
    // run that passed passes again; asked for more runs or time, seeds from the clock, to
    // search further.
    void randomSequences()
    {
        std::vector<Script> given;
        unsigned long long base = EnvNumber("KORVALO_ADVERSARY_SEED", 0);
        unsigned long long runs = EnvNumber("KORVALO_ADVERSARY_RUNS", 0);
        if (qEnvironmentVariableIsSet("KORVALO_ADVERSARY_STEPS")) {
            Script s;
            QVERIFY(ParseScript(qEnvironmentVariable("KORVALO_ADVERSARY_STEPS").toStdString(), s));
            given.push_back(s);
            runs = 1;
        } else if (qEnvironmentVariableIsSet("KORVALO_ADVERSARY_SEED")) {
            if (runs == 0)
                runs = 1;
        } else if (runs || qEnvironmentVariableIsSet("KORVALO_ADVERSARY_SECONDS")) {
            base = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000ULL;
        } else {
            base = 1;
            runs = 400;
        }
        const long long seconds = runs ? 0 : (long long)EnvNumber("KORVALO_ADVERSARY_SECONDS", 60);
        const int jobs = int(EnvNumber("KORVALO_ADVERSARY_JOBS", std::clamp(QThread::idealThreadCount() / 2, 1, 6)));
        qInfo("seeds from %llu on (KORVALO_ADVERSARY_SEED=%llu replays the first), %d at once, %s", base, base, jobs,
              runs ? qPrintable(QString("%1 sequences").arg(runs)) : qPrintable(QString("for %1 s").arg(seconds)));

        const auto start = std::chrono::steady_clock::now();
        std::atomic<unsigned long long> next{0};
        std::atomic<int> played{0};
        std::mutex mutex;
        std::vector<Finding> findings;
        std::map<std::string, int> kinds;
        const auto work = [&] {
            for (;;) {
                const unsigned long long i = next++;
                if (runs ? i >= runs
                         : std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds))
                    return;
                Finding f;
                f.seed = base + i;
                f.script = given.empty() ? Generator(f.seed).Make() : given[0];
                f.problems = Sequence(f.script).Play();
                ++played;
                const std::lock_guard lock(mutex);
                for (const Step& s : f.script.steps)
                    ++kinds[s.Word(0) + (s.kill.empty() ? "" : " (killed)")];
                if (f.problems.isEmpty())
                    continue;
                f.signature = Signature(f.problems, f.script.fs);
                qWarning("seed %llu broke: %s\n  %s", f.seed, qPrintable(Q(f.script.Text())),
                         qPrintable(QString(f.problems).replace("\n", "\n  ")));
                findings.push_back(f);
            }
        };
        std::vector<std::thread> threads;
        for (int j = 0; j < jobs; ++j)
            threads.emplace_back(work);
        for (std::thread& t : threads)
            t.join();

        QStringList counted;
        for (const auto& [kind, n] : kinds)
            counted << QString("%1 %2").arg(n).arg(Q(kind));
        std::map<QString, std::vector<const Finding*>> bySignature;
        for (const Finding& f : findings)
            bySignature[f.signature].push_back(&f);
        qInfo("%d sequences played in %lld s; steps: %s; %d commands killed; %zu broke an invariant, %zu distinct ways", played.load(),
              (long long)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count(),
              qPrintable(counted.join(", ")), kills.load(), findings.size(), bySignature.size());
        QStringList report;
        for (const auto& [signature, list] : bySignature) {
            const Finding& first = *list.front();
            Script shown = first.script;
            if (qEnvironmentVariableIntValue("KORVALO_ADVERSARY_SHRINK"))
                shown = Shrink(first.script, signature);
            report << QString("%1 (%2 times), e.g. seed %3: %4").arg(signature).arg(list.size()).arg(first.seed).arg(Q(shown.Text()));
        }
        if (!report.isEmpty())
            QFAIL(qPrintable(report.join("\n")));
    }
};

int main(int argc, char** argv)
{
    // Many sequences asked for run longer than QtTest lets a test function run; the time
    // budget (or CTest's timeout) ends a run instead.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QCoreApplication app(argc, argv);
    tst_adversary test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_adversary.moc"
