#include "FileIds.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

bool ReadFileIds(const OpenFolder& folder, FileIdMap& ids)
{
    ids.clear();
    if (!folder.IsOpen())
        return false;
    // A directory stream of its own, so the held folder's offset is never moved.
    const int fd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // FUSE volumes list every entry under one made-up number and give the
    // real one to a lookup only, which stays the same while mounted.
    const bool lookUp = folder.Facts().fuse;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned long long id = entry->d_ino;
        if (lookUp) {
            struct stat st {};
            if (::fstatat(folder.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            id = st.st_ino;
        }
        ids.emplace(name, id);
    }
    return true;
}

bool ListingGivesFileIds(const OpenFolder& folder)
{
    return folder.IsOpen() && !folder.Facts().fuse;
}
