#include "FileServices.h"

#include "MaskMatch.h"
#include "__Str.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open folder: the *at() calls work relative to it, so a path is
// resolved once and every step acts on the same folder.
class DirFd {
public:
    explicit DirFd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~DirFd()
    {
        if (fd_ >= 0) {
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
    }
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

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

// One no-replace move inside open folders. Never checks first and then
// renames: each step itself refuses to replace.
bool MoveNoReplaceAt(int oldDir, const char* oldName, int newDir, const char* newName)
{
    if (::renameat2(oldDir, oldName, newDir, newName, RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL/ENOSYS: the file system or kernel has no RENAME_NOREPLACE.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    if (::linkat(oldDir, oldName, newDir, newName, 0) == 0) {
        if (::unlinkat(oldDir, oldName, 0) == 0)
            return true;
        KeepingErrno([&] { ::unlinkat(newDir, newName, 0); });
        return false;
    }
    if (!IsHardLinkRefusal(errno))
        return false;

    // No hard links either: reserve the new name with an entry of our own,
    // so that the plain rename can replace nothing but that placeholder. A
    // folder needs an empty folder as its placeholder.
    struct stat st {};
    if (::fstatat(oldDir, oldName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool isDir = S_ISDIR(st.st_mode);
    if (isDir) {
        if (::mkdirat(newDir, newName, 0700) != 0)
            return false;
    } else {
        const int fd = ::openat(newDir, newName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    if (::renameat(oldDir, oldName, newDir, newName) == 0)
        return true;
    KeepingErrno([&] { ::unlinkat(newDir, newName, isDir ? AT_REMOVEDIR : 0); });
    return false;
}

bool SameFolder(int a, int b)
{
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

std::string Folded(std::string s)
{
    LowerRus(s);
    return s;
}

// A refused case-only rename on a case-insensitive file system names the
// source itself. Decided from the listing, not from inode numbers (FUSE
// exFAT gives each spelling of a name its own number): the source is listed,
// the exact new name is not, and no other entry equals the new name without
// regard to case.
bool IsCaseOnlyRename(int dirFd, const std::string& oldName, const std::string& newName)
{
    if (oldName == newName || Folded(oldName) != Folded(newName))
        return false;
    DIR* dir = OpenListing(dirFd);
    if (!dir)
        return false;
    const std::string folded = Folded(newName);
    bool sourceListed = false;
    bool otherMatch = false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == oldName)
            sourceListed = true;
        else if (name == newName || Folded(name) == folded)
            otherMatch = true;
    }
    ::closedir(dir);
    return sourceListed && !otherMatch;
}

std::string TempName()
{
    static std::atomic<unsigned> counter{0};
    char buf[64];
    std::snprintf(buf, sizeof buf, ".korvalo-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
    return buf;
}

bool CaseOnlyRename(int dirFd, const std::string& oldName, const std::string& newName)
{
    std::string temp;
    bool parked = false;
    for (int attempt = 0; attempt < 16 && !parked; ++attempt) {
        temp = TempName();
        parked = MoveNoReplaceAt(dirFd, oldName.c_str(), dirFd, temp.c_str());
        if (!parked && errno != EEXIST)
            return false;
    }
    if (!parked)
        return false;
    if (MoveNoReplaceAt(dirFd, temp.c_str(), dirFd, newName.c_str()))
        return true;
    KeepingErrno([&] { MoveNoReplaceAt(dirFd, temp.c_str(), dirFd, oldName.c_str()); });
    return false;
}

// Checked here rather than left to the file system: fuse2fs (1.47)
// corrupts its folder when asked to link a name over 255 bytes. Without
// askFolder only the system-wide limit is checked.
bool NameFits(int dirFd, const std::string& name, bool askFolder)
{
    const long nameMax = askFolder ? ::fpathconf(dirFd, _PC_NAME_MAX) : -1;
    if (name.size() > NAME_MAX || (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax))) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// A move inside one folder, once the new name is known to fit.
bool MoveInFolder(int dirFd, const std::string& oldName, const std::string& newName)
{
    if (oldName == newName) {
        // Nothing to do, but only for an entry that is there.
        struct stat st {};
        return ::fstatat(dirFd, oldName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (MoveNoReplaceAt(dirFd, oldName.c_str(), dirFd, newName.c_str()))
        return true;
    if (errno != EEXIST)
        return false;
    if (!IsCaseOnlyRename(dirFd, oldName, newName)) {
        errno = EEXIST;
        return false;
    }
    return CaseOnlyRename(dirFd, oldName, newName);
}

} // namespace

bool MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    const SplitPath from = Split(oldPath);
    const SplitPath to = Split(newPath);
    if (from.base.empty() || to.base.empty()) {
        errno = EINVAL;
        return false;
    }
    const DirFd oldDir(from.dir);
    if (!oldDir.ok())
        return false;
    const DirFd newDir(to.dir);
    if (!newDir.ok())
        return false;
    if (!NameFits(newDir.get(), to.base, true))
        return false;
    if (SameFolder(oldDir.get(), newDir.get()))
        return MoveInFolder(oldDir.get(), from.base, to.base);
    return MoveNoReplaceAt(oldDir.get(), from.base.c_str(), newDir.get(), to.base.c_str());
}

bool MoveFileNoReplaceAt(int dirFd, const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty() || oldName.find('/') != std::string::npos
        || newName.find('/') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    // A name no longer than the one the folder already holds needs no asking.
    if (!NameFits(dirFd, newName, newName.size() > oldName.size()))
        return false;
    return MoveInFolder(dirFd, oldName, newName);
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

} // namespace

bool FileExists(const std::string& path, std::size_t patternLength)
{
    const SplitPath parts = Split(path);
    if (parts.base.empty())
        return false;
    const std::size_t tailLength = std::min(patternLength, parts.base.size());
    const std::string literal = parts.base.substr(0, parts.base.size() - tailLength);
    const std::string pattern = parts.base.substr(literal.size());

    if (!HasWildcards(pattern)) {
        struct stat st {};
        if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISLNK(st.st_mode))
            return !(::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        return !S_ISDIR(st.st_mode);
    }

    const DirFd dirFd(parts.dir);
    if (!dirFd.ok())
        return false;
    DIR* dir = OpenListing(dirFd.get());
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
        if (e->d_type == DT_REG || !IsFolderEntry(dirFd.get(), e->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
