#include "platform/FolderEntries.h"

#include "platform/FileServices.h"
#include "platform/PlatformErrors.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The entries of kind, and with folders given, the folders beside the files.
NameTable Read(const std::string& folder, EntryKind kind, NameTable* folders)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        throw EInOutError(errno);
    const int fd = dirfd(dir.get());
    NameTable names;
    // The folder's own size bounds its names on most file systems; reserved
    // pages that stay unused never become resident.
    struct stat folderStat;
    if (fstat(fd, &folderStat) == 0 && folderStat.st_size > 0) {
        const auto hint = std::min<std::size_t>(static_cast<std::size_t>(folderStat.st_size), 64u << 20);
        names.Reserve(hint / 24, hint);
    }
    const unsigned char wanted = kind == EntryKind::File ? DT_REG : DT_DIR;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw EInOutError(errno);
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        if (kind == EntryKind::OwnFolder) {
            // A link is not entered; only file systems that do not fill d_type in cost a stat.
            struct stat st;
            if (type == DT_UNKNOWN && fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
            if (type == DT_DIR)
                names.Append(name, entry->d_ino);
            continue;
        }
        // d_type already answers for almost every entry; only links and file
        // systems that do not fill it in cost a stat.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == wanted)
            names.Append(name, entry->d_ino);
        else if (folders && type == DT_DIR)
            folders->Append(name, entry->d_ino);
    }
    return names;
}

} // namespace

NameTable ReadEntries(const std::string& folder, EntryKind kind)
{
    return Read(folder, kind, nullptr);
}

NameTable ReadFilesAndFolders(const std::string& folder, NameTable& folders)
{
    folders = NameTable();
    return Read(folder, EntryKind::File, &folders);
}

bool EntryHidden(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    struct stat st;
    return start < path.size() && path[start] == '.' && ::lstat(path.c_str(), &st) == 0;
}

bool NameHandedOverLossily(std::string_view)
{
    return false;
}
