#include "MoveJournal.h"

#include "name_rules/HexText.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/DirStream.h"
#include "platform/posix/StateFolderAccess.h"
#include "platform/posix/VolumeIdentity.h"
#include "platform/StateFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr std::string_view TempPrefix = ".korvalo~";
// Version 2 adds the volume's identity and the folder's path in it to each
// record; records of version 1 are still read, without them.
constexpr std::string_view Header = "korvalo-journal 2\n";
constexpr std::string_view OldHeader = "korvalo-journal 1\n";
constexpr std::string_view JournalSuffix = ".journal";
// No journal of ours grows anywhere near this; a bigger file is not ours.
constexpr off_t MaxJournalSize = 16 << 20;

// An empty old name (a move from another folder) is written as "-".
std::string NameField(const std::string& name)
{
    return name.empty() ? std::string("-") : Hex(name);
}

std::string RecordLine(const MoveRecord& r)
{
    std::ostringstream line;
    line << "P " << r.token << ' ' << r.folder.fsType << ' ' << r.folder.fsid << ' ' << r.folder.dev << ' '
         << r.folder.ino << ' ' << NameField(r.folder.volume) << ' ' << NameField(r.folder.path) << ' ' << r.entry.type << ' ' << r.entry.ino << ' ' << r.entry.size << ' '
         << r.entry.mtimeNs << ' ' << NameField(r.oldName) << ' ' << NameField(r.tempName) << ' ' << Hex(r.newName)
         << ' ' << (r.when != 0 ? r.when : static_cast<long long>(std::time(nullptr))) << '\n';
    std::string text = line.str();
    for (const std::string& p : r.placeholders)
        text += "H " + r.token + ' ' + Hex(p) + '\n';
    if (r.failed)
        text += "F " + r.token + '\n';
    if (!r.aside.empty())
        text += "A " + r.token + ' ' + Hex(r.aside) + '\n';
    if (r.told)
        text += "T " + r.token + '\n';
    return text;
}

// Reads a journal's text into records in the order they began; false when
// the text is not a journal this version can read (it is then left alone).
bool ParseJournal(const std::string& text, std::vector<MoveRecord>& records, std::vector<std::string>& damaged)
{
    if (text.empty())
        return true;
    const bool old = text.compare(0, OldHeader.size(), OldHeader) == 0;
    if (!old && text.compare(0, Header.size(), Header) != 0)
        return false;
    std::map<std::string, std::size_t> byToken;
    std::istringstream lines(text.substr(Header.size()));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string kind, token;
        f >> kind >> token;
        if (token.size() != 32 || !IsHex(token)) {
            // A line cut short by a kill while it was written says nothing.
            if (!lines.eof())
                damaged.push_back(line);
            continue;
        }
        if (kind == "P") {
            MoveRecord r;
            r.token = token;
            std::string volumeHex = "-", pathHex = "-", oldHex, tempHex, newHex;
            long long when = 0;
            f >> r.folder.fsType >> r.folder.fsid >> r.folder.dev >> r.folder.ino;
            if (!old)
                f >> volumeHex >> pathHex;
            f >> r.entry.type >> r.entry.ino >> r.entry.size >> r.entry.mtimeNs >> oldHex >> tempHex >> newHex >> when;
            if (!f || (volumeHex != "-" && !Unhex(volumeHex, r.folder.volume))
                || (pathHex != "-" && !Unhex(pathHex, r.folder.path)) || (oldHex != "-" && !Unhex(oldHex, r.oldName))
                || (tempHex != "-" && !Unhex(tempHex, r.tempName)) || !Unhex(newHex, r.newName) || byToken.count(token)) {
                if (!lines.eof())
                    damaged.push_back(line);
                continue;
            }
            r.when = when;
            byToken[token] = records.size();
            records.push_back(r);
            continue;
        }
        const auto found = byToken.find(token);
        if (found == byToken.end())
            continue;
        MoveRecord& r = records[found->second];
        std::string nameHex, name;
        if (kind == "H" && (f >> nameHex) && Unhex(nameHex, name))
            r.placeholders.push_back(name);
        else if (kind == "X" && (f >> nameHex) && Unhex(nameHex, name))
            r.placeholders.erase(std::remove(r.placeholders.begin(), r.placeholders.end(), name), r.placeholders.end());
        else if (kind == "F")
            r.failed = true;
        else if (kind == "A" && (f >> nameHex) && Unhex(nameHex, name))
            r.aside = name;
        else if (kind == "T")
            r.told = true;
    }
    return true;
}

bool ReadAll(int fd, std::string& text)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxJournalSize)
        return false;
    text.clear();
    char buf[65536];
    ssize_t n;
    while ((n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0) {
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(MaxJournalSize))
            return false;
    }
    return n == 0;
}

std::mutex journalMutex;

// Tells on stderr what was wrong with a journal, and adds it to those the user is told of.
void Warn(std::vector<std::string>& damagedJournals, const std::string& journal, const std::string& text)
{
    std::fprintf(stderr, "korvalo: the move journal %s %s\n", journal.c_str(), text.c_str());
    damagedJournals.push_back(journal);
}

// This process's journal: made at the first move that parks, locked for as
// long as the process lives, removed at exit when nothing is left to settle.
class OwnJournal {
public:
    ~OwnJournal()
    {
        if (m_fd < 0)
            return;
        bool unsettled = false;
        for (const auto& [token, r] : m_records)
            unsettled = unsettled || !r.live;
        if (!unsettled && m_stateFd >= 0)
            ::unlinkat(m_stateFd, m_name.c_str(), 0);
        ::close(m_fd);
        if (m_stateFd >= 0)
            ::close(m_stateFd);
    }

    bool Open()
    {
        if (m_fd >= 0)
            return true;
        m_stateFd = OpenStateFolder();
        if (m_stateFd < 0)
            return false;
        if (Make())
            return true;
        // The next move tries afresh; a walk of many files must not hold a
        // descriptor for each of them.
        const int saved = errno;
        ::close(m_stateFd);
        m_stateFd = -1;
        errno = saved;
        return false;
    }

    // Makes the journal in the open state folder; false, with errno set,
    // when it cannot.
    bool Make()
    {
        const std::string token = NewMoveToken();
        // Made under a name no recovery reads, locked, then named: no other
        // process can take it for a journal whose owner is gone.
        AtomicFile file(m_stateFd, AtomicFile::TempName(token), O_RDWR | O_APPEND);
        if (!file.IsOpen())
            return false;
        m_name = std::to_string(::getpid()) + "-" + token + std::string(JournalSuffix);
        // Its name is on the disk before any record counts on it.
        if (!file.Lock() || !file.Write(Header) || !file.SyncData()
            || !file.Name(m_name, AtomicFile::Naming::Replacing) || ::fsync(m_stateFd) != 0) {
            // Under whichever name it got: it holds no record yet (the
            // temporary goes with file).
            const int saved = errno;
            ::unlinkat(m_stateFd, m_name.c_str(), 0);
            errno = saved;
            return false;
        }
        m_fd = file.Release();
        return true;
    }

    // A line is on the disk when this returns true: a move steps on only
    // after its record would outlast a power loss. A line written in part
    // is cut off again, so that the next one starts on a line of its own.
    bool Append(const std::string& text)
    {
        if (m_fd < 0) {
            errno = EBADF;
            return false;
        }
        struct stat st {};
        const bool sized = ::fstat(m_fd, &st) == 0;
        if (WriteAll(m_fd, text) && ::fdatasync(m_fd) == 0)
            return true;
        const int saved = errno;
        if (sized)
            (void)!::ftruncate(m_fd, st.st_size);
        errno = saved;
        return false;
    }

    struct Entry {
        MoveRecord record;
        bool live = true;
    };
    std::map<std::string, Entry> m_records;
    int m_fd = -1;
    int m_stateFd = -1;
    std::string m_name;

    // With nothing left to settle, the journal goes back to its header, so it
    // stays small however many moves the process makes.
    void ShrinkIfIdle()
    {
        if (m_records.empty() && m_fd >= 0)
            (void)!::ftruncate(m_fd, static_cast<off_t>(Header.size()));
    }
};

OwnJournal& Own()
{
    static OwnJournal journal;
    return journal;
}

// Rewrites another process's journal with the records still to settle, or
// removes it when none is left. The caller holds its lock.
void Rewrite(int stateFd, const std::string& name, const std::vector<MoveRecord>& keep)
{
    if (keep.empty()) {
        ::unlinkat(stateFd, name.c_str(), 0);
        return;
    }
    std::string text(Header);
    for (const MoveRecord& r : keep)
        text += RecordLine(r);
    // Not named, the temporary goes again with file.
    AtomicFile file(stateFd, AtomicFile::TempName(NewMoveToken()), O_WRONLY);
    if (!file.IsOpen())
        return;
    const bool ok = file.Write(text) && file.Sync();
    file.Close();
    if (ok)
        file.Name(name, AtomicFile::Naming::Replacing);
}

bool Ends(const std::string& s, std::string_view suffix)
{
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether a record may be of this folder's volume: of its file system type,
// and of its identity where both tell one.
bool MayBeOnVolume(const FolderIdentity& recorded, const FolderIdentity& now)
{
    return recorded.fsType == now.fsType
        && (recorded.volume.empty() || now.volume.empty() || SameVolumeId(recorded.volume, now.volume));
}

void MarkTold(const std::string& token)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    // Not written, it is told again by the next process, which is the lesser harm.
    (void)own.Append("T " + token + '\n');
    if (const auto found = own.m_records.find(token); found != own.m_records.end())
        found->second.record.told = true;
}

// The moves settled lately, kept so that a parked entry that comes back (on
// a copy of the volume made while it was parked, or an old image put back)
// is landed again: the token in its hidden name tells it.
constexpr const char* SettledFile = "settled.moves";
constexpr long long SettledKeptSeconds = 90LL * 24 * 60 * 60;
constexpr std::size_t SettledKeptRecords = 500;

// The list of settled moves, open and locked; -1 when there is none.
int OpenSettled(int stateFd, bool create)
{
    const int fd = ::openat(stateFd, SettledFile, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0),
                            0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<MoveRecord> ReadSettled(int fd)
{
    std::string text;
    std::vector<MoveRecord> records;
    std::vector<std::string> damaged;
    if (!ReadAll(fd, text) || !ParseJournal(text, records, damaged))
        return {};
    return records;
}

void KeepSettled(const MoveRecord& settled)
{
    const int stateFd = OpenStateFolder();
    if (stateFd < 0)
        return;
    const int fd = OpenSettled(stateFd, true);
    ::close(stateFd);
    if (fd < 0)
        return;
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<MoveRecord> records = ReadSettled(fd);
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const MoveRecord& r) {
                                     return r.token == settled.token || r.when + SettledKeptSeconds < now;
                                 }),
                  records.end());
    records.push_back(settled);
    records.back().when = now;
    records.back().told = false;
    if (records.size() > SettledKeptRecords)
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(SettledKeptRecords));
    std::string text(Header);
    for (const MoveRecord& r : records)
        text += RecordLine(r);
    // Rewritten in place, under its lock: a crash meanwhile loses some of
    // these spare records at worst, never a move still to finish.
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text))
        (void)::fdatasync(fd);
    ::close(fd);
}

// Lands again the parked entries of settled moves that this folder holds,
// each recorded in this process's journal while it is acted on. Returns
// those it could not land.
std::vector<MoveRecord> LandSettledAgain(int stateFd, const OpenFolder& folder,
                                         const std::function<bool(const MoveRecord&)>& check,
                                         const std::function<bool(const MoveRecord&)>& found,
                                         const std::function<bool(const MoveRecord&, MoveJournal::Where)>& act)
{
    std::vector<MoveRecord> unsettled;
    const int fd = OpenSettled(stateFd, false);
    if (fd < 0)
        return unsettled;
    // Under the list's lock: two windows never land one entry at once.
    for (const MoveRecord& r : ReadSettled(fd)) {
        const FolderIdentity& here = folder.Identity();
        if (!MayBeOnVolume(r.folder, here) || r.tempName != TempNameFor(r.token) || !check(r) || !found(r))
            continue;
        const bool recorded = MoveJournal::Begin(r);
        const bool done
            = act(r, SameFolder(r.folder, here) ? MoveJournal::Where::MoveFolder : MoveJournal::Where::HoldsEntry);
        if (recorded)
            MoveJournal::End(r.token, done);
        // Taken away meanwhile, it was no longer parked here.
        if (!done && found(r))
            unsettled.push_back(r);
    }
    ::close(fd);
    return unsettled;
}

using RecordCheck = std::function<bool(const MoveRecord&)>;
using RecordAct = std::function<bool(const MoveRecord&, MoveJournal::Where)>;
using Placed = std::vector<std::pair<MoveRecord, std::optional<MoveJournal::Where>>>;

// This process's records left unsettled, held while they are looked at.
std::vector<MoveRecord> HoldUnsettled()
{
    std::vector<MoveRecord> unsettled;
    const std::lock_guard lock(journalMutex);
    for (auto& [token, entry] : Own().m_records)
        if (!entry.live) {
            entry.live = true;
            unsettled.push_back(entry.record);
        }
    return unsettled;
}

// The temporaries of the state folder: a journal is made under such a name
// and locked before it gets its own.
constexpr AtomicFile::Sweep JournalTempSweep{.wholeName = true, .skipLocked = true};

// The journals of other processes in the state folder; the temporaries
// found on the way go to temporaries.
std::vector<std::string> OtherJournals(int stateFd, std::vector<std::string>& temporaries)
{
    std::vector<std::string> names;
    DirStream dir(stateFd);
    while (const dirent* e = dir.Next()) {
        if (AtomicFile::SweepTakes(e->d_name, JournalTempSweep))
            temporaries.emplace_back(e->d_name);
        else
            names.emplace_back(e->d_name);
    }
    const std::string ownName = [] {
        const std::lock_guard lock(journalMutex);
        return Own().m_name;
    }();
    std::erase_if(names, [&](const std::string& name) { return name == ownName || !Ends(name, JournalSuffix); });
    return names;
}

// One run of Settle in one folder: where the folder stands to each record
// offered, what is done about it, and what the user is to be told.
class Settling {
public:
    // The folder's identity is read at the first record offered: most
    // folders are settled with none.
    Settling(const OpenFolder& folder, const RecordCheck& check, const RecordCheck& found, const RecordAct& act)
        : m_folder(folder)
        , m_check(check)
        , m_found(found)
        , m_act(act)
    {
    }

    // This process's own moves that were left unsettled.
    void OwnRecords()
    {
        Placed mine;
        for (const MoveRecord& r : HoldUnsettled()) {
            std::optional<MoveJournal::Where> where = PlaceOf(r);
            if (where == MoveJournal::Where::HoldsEntry && !m_check(r))
                where.reset();
            if (where || ToTell(r, where))
                mine.emplace_back(r, where);
            else
                MoveJournal::End(r.token, false);
        }
        for (auto& [r, where] : mine)
            SettleOne(r, where);
    }

    // Another process's journal, unless that process is at work still.
    void OtherJournal(int stateFd, const std::string& name)
    {
        const int fd = ::openat(stateFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        // A journal whose lock is held belongs to a process at work.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        const std::string journal = MoveJournal::StateFolder() + "/" + name;
        std::string text;
        std::vector<MoveRecord> records;
        std::vector<std::string> damaged;
        if (!ReadAll(fd, text) || !ParseJournal(text, records, damaged)) {
            // Not a journal this version can follow: set aside, reported once.
            if (AtomicFile::SetAside(stateFd, name))
                Warn(m_report.damagedJournals, journal,
                     "is damaged or from a newer version; it was set aside as " + name + ".unreadable");
            ::close(fd);
            return;
        }
        // A process killed before it finished a move through a hidden name
        // leaves a journal with nothing in it but its header.
        bool changed = !damaged.empty() || records.empty();
        if (!damaged.empty())
            Warn(m_report.damagedJournals, journal,
                 "has " + std::to_string(damaged.size()) + " damaged record(s); they were dropped");
        std::vector<MoveRecord> keep;
        const Placed adopted = Adopt(journal, records, keep, changed);
        if (changed)
            Rewrite(stateFd, name, keep);
        ::close(fd);
        for (auto& [r, where] : adopted)
            SettleOne(r, where);
    }

    // The parked entries of settled moves that this folder holds again.
    void SettledAgain(int stateFd)
    {
        for (const MoveRecord& r : LandSettledAgain(stateFd, m_folder, m_check, m_found, m_act))
            Tell(r);
    }

    MoveJournal::SettleReport TakeReport() { return std::move(m_report); }

private:
    // Where this folder stands to the record, if anywhere. The folder's
    // entries are asked only of records that its volume may hold.
    std::optional<MoveJournal::Where> PlaceOf(const MoveRecord& r) const
    {
        if (SameFolder(r.folder, Here()))
            return MoveJournal::Where::MoveFolder;
        if (MayBeOnVolume(r.folder, Here()) && m_found(r))
            return MoveJournal::Where::HoldsEntry;
        return std::nullopt;
    }

    // An unsettled record is told once, where the folder is on its volume.
    bool ToTell(const MoveRecord& r, std::optional<MoveJournal::Where> where) const
    {
        return !r.told && (where || SameVolume(r.folder, Here()));
    }

    // A record of another journal names its hidden name by its token, and
    // only names this folder could hold.
    bool Followable(const MoveRecord& r) const { return r.tempName == TempNameFor(r.token) && m_check(r); }

    void Tell(MoveRecord r)
    {
        MarkTold(r.token);
        r.told = true;
        m_report.unfinished.push_back(r);
    }

    // Acts on a record held by this process, and ends it.
    void SettleOne(const MoveRecord& r, std::optional<MoveJournal::Where> where)
    {
        if (where && m_act(r, *where)) {
            // Kept among the settled before it leaves the journal: killed
            // between the two, the record would be in neither, and a copy of
            // the volume that still shows the move would be left as it is.
            KeepSettled(r);
            MoveJournal::End(r.token);
            return;
        }
        if (ToTell(r, where))
            Tell(r);
        MoveJournal::End(r.token, false);
    }

    // The records of another journal that this folder shows or is to tell
    // of, adopted into this process's journal before anything is done, so a
    // kill meanwhile loses none of them. Those to stay in that journal go to
    // keep; changed tells whether it is to be rewritten.
    Placed Adopt(const std::string& journal, const std::vector<MoveRecord>& records, std::vector<MoveRecord>& keep,
                 bool& changed)
    {
        Placed adopted;
        for (const MoveRecord& r : records) {
            std::optional<MoveJournal::Where> where = PlaceOf(r);
            if (where == MoveJournal::Where::MoveFolder && !Followable(r)) {
                Warn(m_report.damagedJournals, journal,
                     "names what cannot be in its folder; the record was dropped and not followed");
                changed = true;
                continue;
            }
            if (where == MoveJournal::Where::HoldsEntry && !Followable(r))
                where.reset();
            // Kept, whatever it says, unless this folder shows it or is to tell of it.
            if (!where && !ToTell(r, where)) {
                keep.push_back(r);
                continue;
            }
            changed = true;
            if (MoveJournal::Begin(r))
                adopted.emplace_back(r, where);
            else
                keep.push_back(r);
        }
        return adopted;
    }

    const FolderIdentity& Here() const { return m_folder.Identity(); }

    const OpenFolder& m_folder;
    const RecordCheck& m_check;
    const RecordCheck& m_found;
    const RecordAct& m_act;
    MoveJournal::SettleReport m_report;
};

} // namespace

EntryIdentity IdentityOf(const struct stat& st)
{
    return {static_cast<unsigned>(st.st_mode & S_IFMT), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool SameEntry(const EntryIdentity& recorded, const struct stat& now, bool fuse)
{
    const EntryIdentity e = IdentityOf(now);
    if (e.type != recorded.type)
        return false;
    // A folder's size and time change with what is put in it.
    if (e.type == S_IFDIR)
        return fuse || e.ino == recorded.ino;
    return e.size == recorded.size && e.mtimeNs == recorded.mtimeNs && (fuse || e.ino == recorded.ino);
}

std::string NewMoveToken()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR)
            std::abort(); // nothing here can move safely without unguessable names
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    return Hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string TempNameFor(const std::string& token)
{
    return std::string(TempPrefix) + token;
}

bool IsTempName(std::string_view name)
{
    return name.size() == TempPrefix.size() + 32 && name.substr(0, TempPrefix.size()) == TempPrefix
        && IsHex(name.substr(TempPrefix.size()));
}

namespace MoveJournal {

std::string StateFolder()
{
    return StateFiles::Folder();
}

bool Begin(const MoveRecord& record)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    if (!own.Open() || !own.Append(RecordLine(record)))
        return false;
    own.m_records[record.token] = {record, true};
    return true;
}

bool NotePlaceholder(const std::string& token, const std::string& name)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    if (!own.Append("H " + token + ' ' + Hex(name) + '\n'))
        return false;
    if (const auto found = own.m_records.find(token); found != own.m_records.end())
        found->second.record.placeholders.push_back(name);
    return true;
}

bool RetractPlaceholder(const std::string& token, const std::string& name)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    const bool written = own.Append("X " + token + ' ' + Hex(name) + '\n');
    if (const auto found = own.m_records.find(token); found != own.m_records.end()) {
        auto& names = found->second.record.placeholders;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
    return written;
}

bool Fail(const std::string& token)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    const bool written = own.Append("F " + token + '\n');
    // This process goes by what it knows, whether or not the line was written.
    if (const auto found = own.m_records.find(token); found != own.m_records.end()) {
        found->second.record.failed = true;
        found->second.live = false;
    }
    return written;
}

bool NoteAside(const std::string& token, const std::string& name)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    if (!own.Append("A " + token + ' ' + Hex(name) + '\n'))
        return false;
    if (const auto found = own.m_records.find(token); found != own.m_records.end())
        found->second.record.aside = name;
    return true;
}

void End(const std::string& token, bool settled)
{
    const std::lock_guard lock(journalMutex);
    OwnJournal& own = Own();
    const auto found = own.m_records.find(token);
    if (found == own.m_records.end())
        return;
    if (!settled) {
        found->second.live = false;
        return;
    }
    own.m_records.erase(found);
    own.ShrinkIfIdle();
}

bool Unsettled(const std::string& tempName)
{
    const std::lock_guard lock(journalMutex);
    for (const auto& [token, entry] : Own().m_records)
        if (entry.record.tempName == tempName)
            return true;
    return false;
}

SettleReport Settle(const OpenFolder& folder, const std::function<bool(const MoveRecord&)>& check,
                    const std::function<bool(const MoveRecord&)>& found,
                    const std::function<bool(const MoveRecord&, Where)>& act)
{
    Settling settling(folder, check, found, act);
    settling.OwnRecords();
    const int stateFd = OpenStateFolder();
    if (stateFd < 0)
        return settling.TakeReport();
    // One listing for both: the journals, and the temporaries left by a
    // process killed while it made its journal (a fresh one may be between
    // its making and its lock).
    std::vector<std::string> temporaries;
    const std::vector<std::string> journals = OtherJournals(stateFd, temporaries);
    for (const std::string& name : temporaries)
        AtomicFile::RemoveIfStale(stateFd, name, 60, JournalTempSweep);
    for (const std::string& name : journals)
        settling.OtherJournal(stateFd, name);
    settling.SettledAgain(stateFd);
    ::close(stateFd);
    return settling.TakeReport();
}

} // namespace MoveJournal
