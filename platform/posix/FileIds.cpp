#include "platform/FileIds.h"

#include "platform/posix/DirStream.h"

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <new>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Volumes that make inode numbers up as entries are looked up: FAT and exFAT
// in the kernel (a number per cached entry, and in a listing a fresh one for
// each entry not cached) and FUSE volumes (a number per lookup, forgotten
// again). An entry's number there can differ between two readings.
bool MadeUpInodes(const OpenFolder& folder)
{
    return !folder.Facts().lastingInodes;
}

enum class IdKind {
    Number,      // the inode number, as the listing gives it
    SizeAndTime, // numbers made up: the file's size and modification time
    Stamped,     // numbers given again with no birth time to tell: the number and a stamp
};

// Decided by the folder itself: where it has a birth time, so has every file
// the volume makes now, and a newcomer given an old number is told by it.
// ext4 keeps birth times only in inodes of 256 bytes or more.
IdKind KindOf(const OpenFolder& folder)
{
    if (MadeUpInodes(folder))
        return IdKind::SizeAndTime;
    return folder.KeepsBirthTimes() ? IdKind::Number : IdKind::Stamped;
}

// A stamped id: this bit, 31 bits of the stamp, the low 32 bits of the inode
// number (all of it on ext2/3/4). The bit tells it from a record of the
// number alone, which plans made before held.
constexpr unsigned long long StampedBit = 1ULL << 63;
constexpr unsigned long long LowHalf = 0xFFFFFFFFULL;

unsigned long long StampedId(unsigned long long ino, unsigned long long stamp)
{
    return StampedBit | ((stamp & 0x7FFFFFFFULL) << 32) | (ino & LowHalf);
}

// ext2, ext3 and ext4 draw a new generation for an inode each time they give
// its number to a new file.
bool GenerationsChange(const OpenFolder& folder)
{
    return folder.Identity().fsType == 0xEF53ULL;
}

// The entry's inode number and generation from its file handle, which ext2/3/4
// make of just these two: no need to open the file, whatever it is.
bool HandleGeneration(int folderFd, const char* name, unsigned long long& ino, std::uint32_t& generation)
{
    constexpr int Ino32Gen = 1; // the kernel's FILEID_INO32_GEN
    alignas(file_handle) unsigned char room[sizeof(file_handle) + 16];
    auto* handle = new (room) file_handle {};
    handle->handle_bytes = 16;
    int mountId = 0;
    if (::name_to_handle_at(folderFd, name, handle, &mountId, 0) != 0 || handle->handle_type != Ino32Gen
        || handle->handle_bytes != 8)
        return false;
    std::uint32_t parts[2];
    std::memcpy(parts, room + sizeof(file_handle), sizeof parts);
    ino = parts[0];
    generation = parts[1];
    return true;
}

// The same through the file itself, where handles are refused (some
// containers refuse them); only for a regular file, which opening leaves as
// it is.
bool OpenedGeneration(int folderFd, const char* name, unsigned long long ino, std::uint32_t& generation)
{
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    int got = 0;
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == ino
        && ::ioctl(fd, FS_IOC_GETVERSION, &got) == 0;
    ::close(fd);
    generation = static_cast<std::uint32_t>(got);
    return read;
}

unsigned long long SizeAndTimeOf(const struct stat& st)
{
    return SizeAndTimeId(static_cast<unsigned long long>(st.st_size),
                         static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL
                             + static_cast<unsigned long long>(st.st_mtim.tv_nsec));
}

// The stamped id of the entry: its number with its generation where that
// changes on reuse, else with its size and modification time, which a rename
// keeps. 0 when the entry is gone.
unsigned long long StampedIdOf(int folderFd, const char* name, bool generations)
{
    unsigned long long ino = 0;
    std::uint32_t generation = 0;
    if (generations && HandleGeneration(folderFd, name, ino, generation))
        return StampedId(ino, generation);
    struct stat st {};
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (generations && S_ISREG(st.st_mode) && OpenedGeneration(folderFd, name, st.st_ino, generation))
        return StampedId(st.st_ino, generation);
    const unsigned long long stamp = SizeAndTimeOf(st);
    return StampedId(st.st_ino, stamp ^ (stamp >> 32));
}

} // namespace

bool ReadFileIds(const OpenFolder& folder, FileIdMap& ids)
{
    ids.clear();
    if (!folder.IsOpen())
        return false;
    // A directory stream of its own, so the held folder's offset is never moved.
    DirStream dir(folder.Fd());
    if (!dir.IsOpen())
        return false;
    const IdKind kind = KindOf(folder);
    const bool generations = kind == IdKind::Stamped && GenerationsChange(folder);
    while (const dirent* entry = dir.Next()) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned long long id = entry->d_ino;
        if (kind == IdKind::SizeAndTime) {
            struct stat st {};
            if (::fstatat(folder.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Where the numbers are made up, a file is known by its size
            // and its modification time, which a rename keeps.
            id = SizeAndTimeOf(st);
        } else if (kind == IdKind::Stamped) {
            id = StampedIdOf(folder.Fd(), name, generations);
            if (id == 0)
                continue;
        }
        ids.emplace(name, id);
    }
    return true;
}

bool ListingGivesFileIds(const OpenFolder& folder)
{
    return folder.IsOpen() && KindOf(folder) == IdKind::Number;
}

bool SameFileId(const OpenFolder& folder, unsigned long long recorded, unsigned long long now)
{
    if (recorded == now)
        return true;
    // A record of the number alone, from before ids here were stamped: the
    // number is all it can be known by.
    return !(recorded & StampedBit) && (now & StampedBit) && recorded == (now & LowHalf)
        && KindOf(folder) == IdKind::Stamped;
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
    unsigned long long now = st.stx_ino;
    switch (KindOf(folder)) {
    case IdKind::Number:
        break;
    case IdKind::SizeAndTime:
        now = SizeAndTimeId(st.stx_size, static_cast<unsigned long long>(st.stx_mtime.tv_sec) * 1000000000ULL
                                             + st.stx_mtime.tv_nsec);
        break;
    case IdKind::Stamped:
        now = StampedIdOf(folder.Fd(), name.c_str(), GenerationsChange(folder));
        break;
    }
    if (!SameFileId(folder, id, now))
        return false;
    if (!(st.stx_mask & STATX_BTIME))
        return true;
    const long long born = static_cast<long long>(st.stx_btime.tv_sec) * 1000000000LL + st.stx_btime.tv_nsec;
    return born <= notBornAfterNs;
}
