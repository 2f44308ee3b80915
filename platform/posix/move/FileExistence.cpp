// The existence test: literal names by one lookup, patterns by one listing.
#include "platform/FileServices.h"

#include "name_rules/MaskMatch.h"
#include "platform/posix/DirStream.h"
#include "platform/posix/move/EntryTests.h"
#include "platform/posix/move/PathSplit.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Decides whether a name belongs to something other than a folder, where the last patternLength
// characters of the name may be a wildcard pattern. FileExists and FileExistsAt cut the name into
// literal and pattern, and only wildcards in the pattern part lead to a listing. On both routes a
// symlink counts as what it points to, and a dangling one as a file.
bool IsFolderEntry(int dirFd, const char* name)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // The second lookup follows the link and overwrites st, so the test below sees the target; a
    // dangling link is no folder.
    if (S_ISLNK(st.st_mode) && ::fstatat(dirFd, name, &st, 0) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

// "song.*" with patternLength 2 gives "song" and ".*"; with 9 the literal is empty and the whole
// name is pattern.
std::pair<std::string, std::string> LiteralAndPattern(const std::string& name, std::size_t patternLength)
{
    // Without the cap, a patternLength beyond the name would wrap the unsigned subtraction below.
    const std::size_t tailLength = std::min(patternLength, name.size());
    const std::size_t literalLength = name.size() - tailLength;
    return {name.substr(0, literalLength), name.substr(literalLength)};
}

EntryAtName EntryAt(int dirFd, const char* name)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryAtName::None;
    // A link whose target cannot be reached still occupies the name, hence File and not None.
    if (S_ISLNK(st.st_mode))
        return ::fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? EntryAtName::Folder : EntryAtName::File;
    return S_ISDIR(st.st_mode) ? EntryAtName::Folder : EntryAtName::File;
}

namespace {

// A file, or a symlink to anything but a folder, under this very name.
bool ExistsLiterally(int dirFd, const char* name)
{
    return EntryAt(dirFd, name) == EntryAtName::File;
}

// A file whose name is literal followed by something pattern matches.
bool ExistsMatching(int dirFd, const std::string& literal, const std::string& pattern)
{
    DirStream dir(dirFd);
    bool found = false;
    while (const dirent* e = dir.Next()) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (literal.empty() ? !MatchMaskPart(name, pattern) : !MatchLiteralThenPart(name, literal, pattern))
            continue;
        if (e->d_type == DT_DIR)
            continue;
        // Symlinks, and entries whose type the file system leaves unknown, need the extra lookup.
        if (e->d_type == DT_REG || !IsFolderEntry(dirFd, e->d_name)) {
            found = true;
            break;
        }
    }
    return found;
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
    // With a slash, the lookup could reach outside the folder.
    if (!folder.IsOpen() || name.empty() || name.find('/') != std::string::npos)
        return false;
    const auto [literal, pattern] = LiteralAndPattern(name, patternLength);
    if (!HasWildcards(pattern))
        return ExistsLiterally(folder.Fd(), name.c_str());
    return ExistsMatching(folder.Fd(), literal, pattern);
}
