#include "platform/FileIds.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Volumes that make inode numbers up as entries are looked up: FAT and exFAT
// in the kernel (a number per cached entry, and in a listing a fresh one for
// each entry not cached) and FUSE volumes (a number per lookup, forgotten
// again). An entry's number there can differ between two readings.
bool MadeUpInodes(const OpenFolder& folder)
{
    const unsigned long long type = folder.Identity().fsType;
    return folder.Facts().fuse || type == 0x4d44ULL /* vfat, msdos */ || type == 0x2011BAB0ULL /* exfat */;
}

} // namespace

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
    const bool madeUp = MadeUpInodes(folder);
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned long long id = entry->d_ino;
        if (madeUp) {
            struct stat st {};
            if (::fstatat(folder.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Where the numbers are made up, a file is known by its size
            // and its modification time, which a rename keeps.
            id = SizeAndTimeId(static_cast<unsigned long long>(st.st_size),
                               static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL
                                   + static_cast<unsigned long long>(st.st_mtim.tv_nsec));
        }
        ids.emplace(name, id);
    }
    return true;
}

bool ListingGivesFileIds(const OpenFolder& folder)
{
    return folder.IsOpen() && !MadeUpInodes(folder);
}

bool IsRecordedFileAt(const OpenFolder& folder, const std::string& name, unsigned long long id,
                      long long notBornAfterNs)
{
    if (!folder.IsOpen())
        return false;
    struct statx st {};
    if (::statx(folder.Fd(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st)
        != 0)
        return false;
    if (S_ISDIR(st.stx_mode))
        return false;
    const unsigned long long now = MadeUpInodes(folder)
        ? SizeAndTimeId(st.stx_size, static_cast<unsigned long long>(st.stx_mtime.tv_sec) * 1000000000ULL
                            + st.stx_mtime.tv_nsec)
        : st.stx_ino;
    if (now != id)
        return false;
    if (!(st.stx_mask & STATX_BTIME))
        return true;
    const long long born = static_cast<long long>(st.stx_btime.tv_sec) * 1000000000LL + st.stx_btime.tv_nsec;
    return born <= notBornAfterNs;
}
