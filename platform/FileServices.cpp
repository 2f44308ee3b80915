#include "FileServices.h"

#include "MaskMatch.h"
#include "Utf8.h"
#include "__Str.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct SplitPath {
    std::string dir;
    std::string base;
};

SplitPath Split(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsHardLinkRefusal(int err)
{
    // ENOSYS: a FUSE file system without a link operation.
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS;
}

// Runs cleanup without letting it overwrite the errno of the real failure.
template <typename F>
void KeepingErrno(F cleanup)
{
    const int saved = errno;
    cleanup();
    errno = saved;
}

// A listing of an open folder on a descriptor of its own, so that
// closedir() leaves the caller's descriptor open.
DIR* OpenListing(int dirFd)
{
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(listFd);
    if (!dir)
        KeepingErrno([&] { ::close(listFd); });
    return dir;
}

// ---- What a volume can do, learnt once per device ----

enum class NameCount { Bytes, Utf16Units };

struct VolumeFacts {
    NameCount count = NameCount::Bytes;
    bool noRename2 = false; // renameat2(RENAME_NOREPLACE) refused with EINVAL
    int link = 0;           // 1: hard links work, -1: refused, 0: not tried yet
    // Seen to resolve a name in other case to the same entry.
    bool caseInsensitive = false;
};

std::mutex volumesMutex;
std::map<dev_t, VolumeFacts> volumes;

// FUSE volumes name their driver only sometimes: fuse2fs says "fuse.ext4",
// while exfat-fuse and ntfs-3g mount as bare "fuseblk" or "fuse".
NameCount FuseNameCount(dev_t dev)
{
    std::ifstream info("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    std::string line;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string id, parent, devNumbers;
        fields >> id >> parent >> devNumbers;
        if (devNumbers != wanted)
            continue;
        const auto dash = line.find(" - ");
        if (dash == std::string::npos)
            break;
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        const auto dot = type.find('.');
        if (dot == std::string::npos)
            return NameCount::Utf16Units;
        const std::string sub = type.substr(dot + 1);
        for (const char* windows : {"exfat", "ntfs", "ntfs-3g", "ntfs3", "vfat", "msdos", "fat"})
            if (sub == windows)
                return NameCount::Utf16Units;
        return NameCount::Bytes;
    }
    return NameCount::Bytes;
}

NameCount CountRuleOf(int dirFd, dev_t dev)
{
    struct statfs sf {};
    if (::fstatfs(dirFd, &sf) != 0)
        return NameCount::Bytes;
    switch (static_cast<unsigned long>(sf.f_type)) {
    case 0x2011BAB0UL: // exfat
    case 0x4d44UL:     // vfat, msdos
    case 0x5346544eUL: // ntfs
    case 0x7366746eUL: // ntfs3
        return NameCount::Utf16Units;
    case 0x65735546UL: // fuse
        return FuseNameCount(dev);
    default:
        return NameCount::Bytes;
    }
}

// An open folder with the facts of its volume.
struct Folder {
    int fd = -1;
    dev_t dev = 0;
    VolumeFacts facts;
};

void Describe(const OpenFolder& open, Folder& folder)
{
    const dev_t dev = open.Device();
    folder.fd = open.Fd();
    folder.dev = dev;
    {
        const std::lock_guard lock(volumesMutex);
        const auto found = volumes.find(dev);
        if (found != volumes.end()) {
            folder.facts = found->second;
            return;
        }
    }
    folder.facts.count = CountRuleOf(folder.fd, dev);
    const std::lock_guard lock(volumesMutex);
    volumes.emplace(dev, folder.facts);
}

void Remember(Folder& folder)
{
    const std::lock_guard lock(volumesMutex);
    volumes[folder.dev] = folder.facts;
}

std::size_t Utf16Units(const std::string& name)
{
    std::size_t units = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* end = p + name.size();
    while (p < end) {
        char32_t c;
        const std::size_t len = DecodeUtf8(p, end, c);
        // A byte that starts no valid sequence counts as one unit of its own.
        units += len == 4 ? 2 : 1;
        p += len ? len : 1;
    }
    return units;
}

// exFAT and NTFS hold 255 UTF-16 units, Linux file systems 255 bytes. Checked
// here rather than left to the file system: fuse2fs (1.47) corrupts its folder
// when asked to link a name over 255 bytes.
bool NameFits(const Folder& folder, const std::string& name)
{
    if (folder.facts.count == NameCount::Utf16Units)
        return Utf16Units(name) <= 255;
    return name.size() <= NAME_MAX;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool StatAt(int dirFd, const std::string& name, struct stat& st)
{
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// ---- Temporary names ----
//
// A move that takes more than one step parks the entry under a hidden name
// that says where it goes and where it came from:
//   .korvalo~<bytes of new>~<new><old>
// When that does not fit the volume, the name is a hash and a note beside it
// (.korvalo~#<hash>.mv) holds "<new>\0<old>"; the note is written before the
// entry is parked and removed after it has landed, so a parked entry always
// has its note. <old> is empty for a move from another folder.

constexpr std::string_view TempPrefix = ".korvalo~";
constexpr std::string_view NoteSuffix = ".mv";

struct TempPlan {
    std::string temp;
    std::string note; // empty when the name carries it all
};

TempPlan PlanTemp(const Folder& folder, const std::string& newName, const std::string& oldName)
{
    TempPlan plan;
    plan.temp = std::string(TempPrefix) + std::to_string(newName.size()) + "~" + newName + oldName;
    if (NameFits(folder, plan.temp))
        return plan;
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const char c : newName + '\0' + oldName)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    plan.temp = std::string(TempPrefix) + "#" + hex;
    plan.note = plan.temp + std::string(NoteSuffix);
    return plan;
}

bool IsNoteName(const std::string& name)
{
    return name.size() > TempPrefix.size() + 1 + NoteSuffix.size() && name[TempPrefix.size()] == '#'
        && name.compare(name.size() - NoteSuffix.size(), NoteSuffix.size(), NoteSuffix) == 0;
}

bool WriteNote(int dirFd, const std::string& note, const std::string& newName, const std::string& oldName)
{
    const int fd = ::openat(dirFd, note.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = newName + '\0' + oldName;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    KeepingErrno([&] { ::close(fd); });
    if (!written)
        KeepingErrno([&] { ::unlinkat(dirFd, note.c_str(), 0); });
    return written;
}

// The new and old name a temporary name stands for; false for a name that
// is not a parked entry of ours.
bool ReadTemp(int dirFd, const std::string& temp, std::string& newName, std::string& oldName)
{
    if (temp.size() <= TempPrefix.size() || temp.compare(0, TempPrefix.size(), TempPrefix) != 0)
        return false;
    const std::string rest = temp.substr(TempPrefix.size());
    if (rest[0] == '#') {
        if (IsNoteName(temp))
            return false;
        const int fd = ::openat(dirFd, (temp + std::string(NoteSuffix)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        std::string text;
        char buf[1024];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        const auto zero = text.find('\0');
        if (zero == std::string::npos || zero == 0)
            return false;
        newName = text.substr(0, zero);
        oldName = text.substr(zero + 1);
        return true;
    }
    const auto tilde = rest.find('~');
    if (tilde == std::string::npos || tilde == 0 || tilde > 4)
        return false;
    std::size_t length = 0;
    for (std::size_t i = 0; i < tilde; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return false;
        length = length * 10 + static_cast<std::size_t>(rest[i] - '0');
    }
    if (length == 0 || tilde + 1 + length > rest.size())
        return false;
    newName = rest.substr(tilde + 1, length);
    oldName = rest.substr(tilde + 1 + length);
    return true;
}

// ---- Single steps that never replace anything ----

// The name still holds the empty placeholder made here.
bool IsOurPlaceholder(int dirFd, const char* name, const struct stat& made)
{
    struct stat now {};
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, made))
        return false;
    return S_ISDIR(now.st_mode) || (S_ISREG(now.st_mode) && now.st_size == 0);
}

// Reserves `to` with an entry of our own, so that the plain rename can
// replace nothing but that placeholder; checked once more right before the
// rename, since nothing stops another program from writing into it or
// renaming its own file onto it. A folder needs an empty folder.
bool PlaceholderStep(int fromDir, const char* from, int toDir, const char* to, bool isDir)
{
    struct stat made {};
    if (isDir) {
        if (::mkdirat(toDir, to, 0700) != 0 || ::fstatat(toDir, to, &made, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    } else {
        const int fd = ::openat(toDir, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool described = ::fstat(fd, &made) == 0;
        ::close(fd);
        if (!described) {
            KeepingErrno([&] { ::unlinkat(toDir, to, 0); });
            return false;
        }
    }
    if (!IsOurPlaceholder(toDir, to, made)) {
        errno = EEXIST;
        return false;
    }
    if (::renameat(fromDir, from, toDir, to) == 0)
        return true;
    KeepingErrno([&] {
        if (IsOurPlaceholder(toDir, to, made))
            ::unlinkat(toDir, to, isDir ? AT_REMOVEDIR : 0);
    });
    return false;
}

// One no-replace step with what the volume offers: renameat2, else a hard
// link and the removal of the name it came from (only while both names are
// still the same file), else a placeholder.
bool Land(Folder& volume, int fromDir, const char* from, int toDir, const char* to)
{
    if (!volume.facts.noRename2) {
        if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
            return true;
        // EINVAL/ENOSYS: the file system or kernel has no RENAME_NOREPLACE.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        volume.facts.noRename2 = true;
        Remember(volume);
    }
    if (volume.facts.link >= 0) {
        if (::linkat(fromDir, from, toDir, to, 0) == 0) {
            if (volume.facts.link == 0) {
                volume.facts.link = 1;
                Remember(volume);
            }
            struct stat a {}, b {};
            if (::fstatat(fromDir, from, &a, AT_SYMLINK_NOFOLLOW) == 0
                && ::fstatat(toDir, to, &b, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(a, b))
                ::unlinkat(fromDir, from, 0);
            return true;
        }
        if (!IsHardLinkRefusal(errno))
            return false;
    }
    struct stat st {};
    if (::fstatat(fromDir, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A folder cannot be linked anywhere; only a refused file says the volume has no links.
    if (volume.facts.link == 0 && !S_ISDIR(st.st_mode)) {
        volume.facts.link = -1;
        Remember(volume);
    }
    return PlaceholderStep(fromDir, from, toDir, to, S_ISDIR(st.st_mode));
}

std::string Folded(std::string s)
{
    LowerRus(s);
    return s;
}

// Finishes (or, when the new name is taken, undoes) one parked move. An
// empty file under the name it goes to is taken for our placeholder unless
// the caller knows better (claimEmpty). When another program has taken both
// names meanwhile, the entry lands under a new visible name beside them.
void FinishParked(Folder& folder, const std::string& temp, const std::string& newName, const std::string& oldName,
                  bool claimEmpty = true)
{
    struct stat parked {};
    if (!StatAt(folder.fd, temp, parked))
        return;
    for (const std::string& target : {newName, oldName}) {
        if (target.empty() || target.find('/') != std::string::npos)
            continue;
        struct stat there {};
        if (!StatAt(folder.fd, target, there)) {
            if (errno == ENOENT && Land(folder, folder.fd, temp.c_str(), folder.fd, target.c_str()))
                return;
            continue;
        }
        if (SameFile(there, parked)) {
            // Killed between the link and the removal of the temporary name.
            ::unlinkat(folder.fd, temp.c_str(), 0);
            return;
        }
        // Killed while holding a placeholder: take it, if it is still empty.
        // Only on volumes that needed one.
        const bool placeholderLike = (S_ISREG(there.st_mode) && there.st_size == 0 && !S_ISDIR(parked.st_mode))
            || (S_ISDIR(there.st_mode) && S_ISDIR(parked.st_mode));
        if (!claimEmpty || !placeholderLike)
            continue;
        if (!folder.facts.noRename2) {
            if (::renameat2(folder.fd, temp.c_str(), folder.fd, target.c_str(), RENAME_NOREPLACE) == 0)
                return;
            if (errno != EINVAL && errno != ENOSYS)
                continue;
            folder.facts.noRename2 = true;
            Remember(folder);
        }
        if (IsOurPlaceholder(folder.fd, target.c_str(), there)
            && ::renameat(folder.fd, temp.c_str(), folder.fd, target.c_str()) == 0)
            return;
    }
    const std::string& base = oldName.empty() ? newName : oldName;
    const auto dot = base.rfind('.');
    const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? base.size() : dot;
    for (int k = 2; k < 100; ++k) {
        const std::string other = base.substr(0, stemEnd) + " (" + std::to_string(k) + ")" + base.substr(stemEnd);
        if (!NameFits(folder, other))
            return;
        if (Land(folder, folder.fd, temp.c_str(), folder.fd, other.c_str()) || errno != EEXIST)
            return;
    }
}

// A move in two steps through a temporary name in the new folder: the first
// step takes the entry off its old name, the second lands it. Used where
// renameat2 is missing (a placeholder or a second link under the new name would
// otherwise be left by a kill between steps) and for a case-only rename on a
// case-insensitive volume. With caseOnly the new name resolved to an entry
// before: landing there shows that entry was the source, and the volume
// is known to ignore case.
bool MoveThroughTemp(Folder& volume, int oldDir, const std::string& oldName, int newDir,
                     const std::string& newName, bool sameFolder, bool caseOnly = false)
{
    const TempPlan plan = PlanTemp(volume, newName, sameFolder ? oldName : std::string());
    if (!plan.note.empty() && !WriteNote(newDir, plan.note, newName, sameFolder ? oldName : std::string()))
        return false;
    const char* temp = plan.temp.c_str();
    bool parked = false;
    if (!volume.facts.noRename2) {
        parked = ::renameat2(oldDir, oldName.c_str(), newDir, temp, RENAME_NOREPLACE) == 0;
        if (!parked && (errno == EINVAL || errno == ENOSYS)) {
            volume.facts.noRename2 = true;
            Remember(volume);
        }
    }
    // The temporary name is ours: a parked entry left under it by a kill is
    // moved on by RecoverMoves before a command moves anything here.
    if (!parked && volume.facts.noRename2)
        parked = ::renameat(oldDir, oldName.c_str(), newDir, temp) == 0;
    if (parked && Land(volume, newDir, temp, newDir, newName.c_str())) {
        // Landing never replaces: the entry that the new name stood for was
        // the source. (A stat would not tell: the kernel may still remember
        // the new name from before.)
        if (caseOnly && !volume.facts.caseInsensitive) {
            volume.facts.caseInsensitive = true;
            Remember(volume);
        }
        // A temporary name that could not be removed after a link still
        // needs its note, or recovery cannot tell what it is.
        struct stat st {};
        if (!plan.note.empty() && !StatAt(newDir, plan.temp, st))
            ::unlinkat(newDir, plan.note.c_str(), 0);
        return true;
    }
    const int saved = errno;
    if (parked && !Land(volume, newDir, temp, oldDir, oldName.c_str())) {
        // Both names taken meanwhile by another program: the entry gets a
        // name of its own rather than staying hidden.
        if (sameFolder) {
            FinishParked(volume, plan.temp, newName, oldName, false);
            struct stat st {};
            if (!plan.note.empty() && !StatAt(newDir, plan.temp, st))
                ::unlinkat(newDir, plan.note.c_str(), 0);
        }
        errno = saved;
        return false;
    }
    if (!plan.note.empty())
        ::unlinkat(newDir, plan.note.c_str(), 0);
    errno = saved;
    return false;
}

// Two names of one folder that fold to the same text resolve to what looks
// like one entry (FUSE exFAT gives each spelling its own inode number).
bool LooksLikeOneEntry(const std::string& oldName, const std::string& newName, const struct stat& a,
                       const struct stat& b)
{
    if (SameFile(a, b))
        return true;
    return Folded(oldName) == Folded(newName) && a.st_mode == b.st_mode && a.st_size == b.st_size
        && a.st_nlink == b.st_nlink && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A rename that changes only the case of a name whose new spelling already
// resolves to the source. On a volume seen to ignore case, without renameat2,
// one plain rename does it: the new name can stand for no entry but the
// source, so nothing can be replaced. Elsewhere it goes through a temporary name.
bool CaseOnlyMove(Folder& folder, const std::string& oldName, const std::string& newName)
{
    if (folder.facts.noRename2 && folder.facts.caseInsensitive)
        return ::renameat(folder.fd, oldName.c_str(), folder.fd, newName.c_str()) == 0;
    return MoveThroughTemp(folder, folder.fd, oldName, folder.fd, newName, true, true);
}

// One no-replace move inside open folders: renameat2 where the volume has
// it, else through a temporary name.
bool MoveEntry(int oldDir, const std::string& oldName, Folder& newFolder, const std::string& newName, bool sameFolder)
{
    if (!newFolder.facts.noRename2) {
        if (::renameat2(oldDir, oldName.c_str(), newFolder.fd, newName.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST) {
            // A refused case-only rename on a case-insensitive volume finds
            // the source itself under the new name; landing from the
            // temporary name refuses a new name that is another file after all.
            struct stat a {}, b {};
            if (sameFolder && StatAt(oldDir, oldName, a) && StatAt(oldDir, newName, b)
                && LooksLikeOneEntry(oldName, newName, a, b))
                return CaseOnlyMove(newFolder, oldName, newName);
            errno = EEXIST;
            return false;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        newFolder.facts.noRename2 = true;
        Remember(newFolder);
    } else if (sameFolder && Folded(oldName) == Folded(newName)) {
        // On a volume seen to ignore case, names that fold to the same text
        // are one slot (exFAT and NTFS fold every letter that Folded does):
        // one plain rename, and no lookups that each scan the folder.
        if (newFolder.facts.caseInsensitive)
            return ::renameat(oldDir, oldName.c_str(), newFolder.fd, newName.c_str()) == 0;
        struct stat a {}, b {};
        if (StatAt(oldDir, oldName, a) && StatAt(oldDir, newName, b)) {
            if (!LooksLikeOneEntry(oldName, newName, a, b)) {
                errno = EEXIST;
                return false;
            }
            return CaseOnlyMove(newFolder, oldName, newName);
        }
    }
    return MoveThroughTemp(newFolder, oldDir, oldName, newFolder.fd, newName, sameFolder);
}

bool SameFolder(int a, int b)
{
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && SameFile(sa, sb);
}

// A move inside one folder.
bool MoveInFolder(Folder& folder, const std::string& oldName, const std::string& newName)
{
    if (oldName == newName) {
        // Nothing to do, but only for an entry that is there.
        struct stat st {};
        return StatAt(folder.fd, oldName, st);
    }
    if (!NameFits(folder, newName)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return MoveEntry(folder.fd, oldName, folder, newName, true);
}

} // namespace

bool IsMoveTempName(const char* name)
{
    return std::strncmp(name, TempPrefix.data(), TempPrefix.size()) == 0;
}

void RecoverMoves(const std::string& folder)
{
    const OpenFolder dirFd(folder);
    if (!dirFd.IsOpen())
        return;
    Folder described;
    Describe(dirFd, described);
    std::vector<std::string> temps;
    std::vector<std::string> notes;
    if (DIR* dir = OpenListing(dirFd.Fd())) {
        while (const dirent* e = ::readdir(dir)) {
            if (!IsMoveTempName(e->d_name))
                continue;
            (IsNoteName(e->d_name) ? notes : temps).push_back(e->d_name);
        }
        ::closedir(dir);
    }
    for (const std::string& temp : temps) {
        std::string newName, oldName;
        if (ReadTemp(dirFd.Fd(), temp, newName, oldName))
            FinishParked(described, temp, newName, oldName);
    }
    // A note without its parked entry: the move ended or never began.
    for (const std::string& note : notes) {
        struct stat st {};
        const std::string temp = note.substr(0, note.size() - NoteSuffix.size());
        if (!StatAt(dirFd.Fd(), temp, st) && errno == ENOENT)
            ::unlinkat(dirFd.Fd(), note.c_str(), 0);
    }
}

bool MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const SplitPath from = Split(oldPath);
    const SplitPath to = Split(newPath);
    if (from.base.empty() || to.base.empty()) {
        errno = EINVAL;
        return false;
    }
    const OpenFolder oldDir(from.dir);
    if (!oldDir.IsOpen())
        return false;
    const OpenFolder newDir(to.dir);
    if (!newDir.IsOpen())
        return false;
    Folder folder;
    Describe(newDir, folder);
    if (SameFolder(oldDir.Fd(), newDir.Fd()))
        return MoveInFolder(folder, from.base, to.base);
    if (!NameFits(folder, to.base)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return MoveEntry(oldDir.Fd(), from.base, folder, to.base, false);
}

bool MoveFileNoReplaceAt(const OpenFolder& held, const std::string& oldName, const std::string& newName)
{
    if (!held.IsOpen()) {
        errno = EBADF;
        return false;
    }
    if (oldName.empty() || newName.empty() || oldName.find('/') != std::string::npos
        || newName.find('/') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    Folder folder;
    Describe(held, folder);
    return MoveInFolder(folder, oldName, newName);
}

namespace {

// A symlink counts as what it points to; a dangling one as a file.
bool IsFolderEntry(int dirFd, const char* name)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode) && ::fstatat(dirFd, name, &st, 0) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

// A file, or a symlink to anything but a folder, under this very name.
bool ExistsLiterally(int dirFd, const char* name)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return !(::fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode));
    return !S_ISDIR(st.st_mode);
}

// A file whose name is literal followed by something pattern matches.
bool ExistsMatching(int dirFd, const std::string& literal, const std::string& pattern)
{
    DIR* dir = OpenListing(dirFd);
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (literal.empty() ? !MatchMaskPart(name, pattern) : !MatchLiteralThenPart(name, literal, pattern))
            continue;
        if (e->d_type == DT_DIR)
            continue;
        if (e->d_type == DT_REG || !IsFolderEntry(dirFd, e->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The last patternLength bytes of name, and what comes before them.
std::pair<std::string, std::string> LiteralAndPattern(const std::string& name, std::size_t patternLength)
{
    const std::size_t tailLength = std::min(patternLength, name.size());
    const std::size_t literalLength = name.size() - tailLength;
    return {name.substr(0, literalLength), name.substr(literalLength)};
}

} // namespace

bool FileExists(const std::string& path, std::size_t patternLength)
{
    const SplitPath parts = Split(path);
    if (parts.base.empty())
        return false;
    const auto [literal, pattern] = LiteralAndPattern(parts.base, patternLength);
    if (!HasWildcards(pattern))
        return ExistsLiterally(AT_FDCWD, path.c_str());
    const OpenFolder dirFd(parts.dir);
    return dirFd.IsOpen() && ExistsMatching(dirFd.Fd(), literal, pattern);
}

bool FileExistsAt(const OpenFolder& folder, const std::string& name, std::size_t patternLength)
{
    if (!folder.IsOpen() || name.empty() || name.find('/') != std::string::npos)
        return false;
    const auto [literal, pattern] = LiteralAndPattern(name, patternLength);
    if (!HasWildcards(pattern))
        return ExistsLiterally(folder.Fd(), name.c_str());
    return ExistsMatching(folder.Fd(), literal, pattern);
}
