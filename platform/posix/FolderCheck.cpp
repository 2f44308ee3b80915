#include "platform/FolderCheck.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int VolumeErrorCause(int errnoValue)
{
    switch (errnoValue) {
    case EROFS:
    case ENOTCONN:
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOLCK: // the journal's, which every further move on the volume needs
        return errnoValue;
    case ESTALE:
        return ENOENT;
    default:
        return 0;
    }
}

bool FolderRemoved(const OpenFolder& folder)
{
    struct stat st {};
    return ::fstat(folder.Fd(), &st) != 0 || st.st_nlink == 0;
}

bool FolderMissing(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0;
}

namespace {

// What the check of the folder's own permissions said, for a refusal.
int WritesRefusedCause(int checked)
{
    if (checked == 0)
        return 0;
    switch (errno) {
    case EACCES:
    case EPERM:
    case EROFS:
        return errno;
    default:
        return 0;
    }
}

bool IsRefusal(int errnoValue)
{
    return errnoValue == EACCES || errnoValue == EPERM;
}

} // namespace

// A new name in a folder needs write and search permission on it, as the
// effective user; the kernel's check also says EPERM for an immutable folder.
int FolderWritesRefused(const OpenFolder& folder, int errnoValue)
{
    if (!IsRefusal(errnoValue))
        return 0;
    return WritesRefusedCause(::faccessat(folder.Fd(), ".", W_OK | X_OK, AT_EACCESS));
}

int FolderWritesRefused(const std::string& path, int errnoValue)
{
    if (!IsRefusal(errnoValue))
        return 0;
    return WritesRefusedCause(::faccessat(AT_FDCWD, path.empty() ? "." : path.c_str(), W_OK | X_OK, AT_EACCESS));
}

FolderAccess CheckFolderAccess(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == EACCES ? FolderAccess::NotReadable : FolderAccess::Missing;
    if (!S_ISDIR(st.st_mode))
        return FolderAccess::NotFolder;
    // Listing needs read, and looking at the entries needs search permission.
    return ::access(path.c_str(), R_OK | X_OK) == 0 ? FolderAccess::Readable : FolderAccess::NotReadable;
}

namespace {

void AddParts(std::vector<std::string>& parts, std::string_view path)
{
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
    }
}

std::string JoinParts(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

// A ".." after the folder that parts name, taken as the system takes it:
// parts become those of its parent. False when they name no folder.
bool GoUp(std::vector<std::string>& parts)
{
    if (parts.empty())
        return true; // "/.." is "/"
    const std::string folder = JoinParts(parts);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::lstat(folder.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // Only the link's target knows its parent.
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
        if (!real)
            return false;
        parts.clear();
        AddParts(parts, real.get());
        if (parts.empty())
            return true;
    }
    parts.pop_back();
    return true;
}

} // namespace

std::string ResolveFolder(const std::string& path, const std::string& base)
{
    std::vector<std::string> written;
    if (path.empty() || path.front() != '/')
        AddParts(written, base);
    AddParts(written, path);
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != "..") {
            parts.push_back(written[i]);
        } else if (!GoUp(parts)) {
            parts.insert(parts.end(), written.begin() + std::ptrdiff_t(i), written.end());
            break;
        }
    }
    return JoinParts(parts);
}
