#include "platform/OpenFolder.h"

#include "platform/posix/VolumeIdentity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr unsigned long FuseMagic = 0x65735546UL;
constexpr unsigned long ExfatMagic = 0x2011BAB0UL;
constexpr unsigned long FatMagic = 0x4d44UL;

// Where an inode number names one entry for as long as the volume lives.
// FUSE volumes may number entries in lookup order (exfat-fuse does), and the
// kernel's FAT and exFAT number them afresh at each mount.
bool InodesLast(unsigned long long type)
{
    return type != FuseMagic && type != ExfatMagic && type != FatMagic;
}

// FUSE volumes name their driver only sometimes: fuse2fs says "fuse.ext4",
// while exfat-fuse and ntfs-3g mount as bare "fuseblk" or "fuse".
VolumeFacts::NameCount FuseNameCount(dev_t dev)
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
            return VolumeFacts::NameCount::Utf16Units;
        const std::string sub = type.substr(dot + 1);
        for (const char* windows : {"exfat", "ntfs", "ntfs-3g", "ntfs3", "vfat", "msdos", "fat"})
            if (sub == windows)
                return VolumeFacts::NameCount::Utf16Units;
        return VolumeFacts::NameCount::Bytes;
    }
    return VolumeFacts::NameCount::Bytes;
}

VolumeFacts::NameCount CountRuleOf(unsigned long type, dev_t dev)
{
    switch (type) {
    case ExfatMagic:
    case FatMagic: // vfat, msdos
    case 0x5346544eUL: // ntfs
    case 0x7366746eUL: // ntfs3
        return VolumeFacts::NameCount::Utf16Units;
    case FuseMagic:
        return FuseNameCount(dev);
    default:
        return VolumeFacts::NameCount::Bytes;
    }
}

} // namespace

OpenFolder::OpenFolder(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    struct statx st {};
    struct statfs sf {};
    if (::statx(m_fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME | STATX_MNT_ID, &st) != 0
        || ::fstatfs(m_fd, &sf) != 0) {
        const int saved = errno;
        ::close(m_fd);
        m_fd = -1;
        errno = saved;
        return;
    }
    unsigned long long fsid = 0;
    static_assert(sizeof sf.f_fsid >= sizeof(int) * 2);
    int parts[2];
    std::memcpy(parts, &sf.f_fsid, sizeof parts);
    fsid = (static_cast<unsigned long long>(static_cast<unsigned>(parts[0])) << 32) | static_cast<unsigned>(parts[1]);
    const auto type = static_cast<unsigned long>(sf.f_type);
    m_identity.fsType = type;
    m_identity.fsid = fsid;
    const dev_t dev = makedev(st.stx_dev_major, st.stx_dev_minor);
    m_identity.dev = static_cast<unsigned long long>(dev);
    m_identity.ino = static_cast<unsigned long long>(st.stx_ino);
    m_facts.count = CountRuleOf(type, dev);
    m_facts.fuse = type == FuseMagic;
    m_facts.lastingInodes = InodesLast(type);
    m_birthTimes = (st.stx_mask & STATX_BTIME) != 0;
    if (st.stx_mask & STATX_MNT_ID)
        m_mountId = static_cast<unsigned long long>(st.stx_mnt_id);
}

// Keeps errno: a failed move's reason outlives the folder it failed in.
OpenFolder::~OpenFolder()
{
    if (m_fd >= 0) {
        const int saved = errno;
        ::close(m_fd);
        errno = saved;
    }
}

const FolderIdentity& OpenFolder::Identity() const
{
    std::call_once(m_identityRead, [this] {
        if (m_fd < 0)
            return;
        const int saved = errno;
        // The mount is read for the path in it, and for a volume identity
        // not kept from another folder on the same mount.
        const bool volumeKept = KeptVolumeId(m_mountId, m_identity.volume);
        if (!volumeKept || !InodesLast(m_identity.fsType)) {
            const MountEntry mount = MountOf(m_fd);
            if (!volumeKept) {
                m_identity.volume = VolumeIdOf(mount, static_cast<dev_t>(m_identity.dev), m_facts.fuse);
                if (mount.found)
                    KeepVolumeId(m_mountId, m_fd, m_identity.volume);
            }
            if (!InodesLast(m_identity.fsType))
                m_identity.path = PathFromVolumeRoot(m_fd, mount);
        }
        errno = saved;
    });
    return m_identity;
}

bool SameFolder(const FolderIdentity& recorded, const FolderIdentity& now)
{
    if (recorded.fsType != now.fsType || recorded.fsid != now.fsid)
        return false;
    if (!recorded.volume.empty() && !now.volume.empty()) {
        if (!SameVolumeId(recorded.volume, now.volume))
            return false;
    } else if (!InodesLast(now.fsType) || now.fsid == 0) {
        // Nothing else tells the volume: a stick swapped for another gets
        // the same numbers.
        return false;
    }
    if (InodesLast(now.fsType))
        return recorded.ino == now.ino;
    return !recorded.path.empty() && recorded.path == now.path;
}

bool SameVolume(const FolderIdentity& recorded, const FolderIdentity& now)
{
    if (recorded.fsType != now.fsType)
        return false;
    if (!recorded.volume.empty() && !now.volume.empty())
        return SameVolumeId(recorded.volume, now.volume);
    return InodesLast(now.fsType) && now.fsid != 0 && recorded.fsid == now.fsid;
}
