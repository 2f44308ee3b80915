/*
 * Goes from an open folder descriptor to the identity of the volume beneath it. The descriptor's
 * mount id picks one mountinfo record, and that entry then serves both to rebase the folder's path
 * onto the volume's root and to find the device when its number alone does not lead there. An
 * identity comes from the superblock through libblkid, or else from udev's records, as "TYPE
 * UUID", the form that the comparison splits again. No state is kept between calls, and failure
 * shows as an empty string or an entry with found still false.
 */
#include "VolumeIdentity.h"

#include <blkid/blkid.h>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// mountinfo writes space, tab, newline and backslash as "\ooo".
std::string Unescaped(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte; a backslash without three such
        // digits is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            // "\040" gives 0 << 6 | 4 << 3 | 0 = 32, a space.
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool MountIdOf(int fd, std::string& id)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string line;
    while (std::getline(info, line)) {
        if (line.compare(0, 7, "mnt_id:") == 0) {
            // Extraction skips the tab after the colon. The id stays text, as MountOf compares it
            // with mountinfo's first field.
            std::istringstream(line.substr(7)) >> id;
            return !id.empty();
        }
    }
    return false;
}

// The block device node for a device number, checked to be that device.
std::string DeviceNode(dev_t devno)
{
    const std::string sys = "/sys/dev/block/" + std::to_string(major(devno)) + ":" + std::to_string(minor(devno));
    std::ifstream uevent(sys + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line.compare(0, 8, "DEVNAME=") != 0)
            continue;
        const std::string node = "/dev/" + line.substr(8);
        struct stat st {};
        // A node under /dev may be absent or belong to another device, so its own number must
        // agree before it is used.
        if (::stat(node.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == devno)
            return node;
    }
    return {};
}

// "TYPE UUID" from the superblock; empty when it cannot be read (no rights)
// or holds no UUID.
std::string Probe(const std::string& path)
{
    blkid_probe probe = blkid_new_probe_from_filename(path.c_str());
    if (!probe)
        return {};
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    std::string id;
    if (blkid_do_safeprobe(probe) == 0) {
        const char* uuid = nullptr;
        const char* type = nullptr;
        // The values belong to the probe, so they are copied into id before it is freed.
        if (blkid_probe_lookup_value(probe, "UUID", &uuid, nullptr) == 0 && uuid && *uuid
            && blkid_probe_lookup_value(probe, "TYPE", &type, nullptr) == 0 && type && *type)
            id = std::string(type) + ' ' + uuid;
    }
    blkid_free_probe(probe);
    return id;
}

// Where the device cannot be read (a user without rights to it), the names
// that udev gives it: /dev/disk/by-uuid, and the type from udev's record.
std::string FromUdev(dev_t devno)
{
    std::string uuid;
    if (DIR* dir = ::opendir("/dev/disk/by-uuid")) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            struct stat st {};
            const std::string link = std::string("/dev/disk/by-uuid/") + e->d_name;
            // stat follows the link, so st_rdev is the number of the device it leads to.
            if (::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == devno) {
                uuid = e->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    if (uuid.empty())
        return {};
    std::ifstream record("/run/udev/data/b" + std::to_string(major(devno)) + ":" + std::to_string(minor(devno)));
    // "?" stays when udev records no type; SameVolumeId lets it match whatever type the other side
    // has.
    std::string line, type = "?";
    while (std::getline(record, line))
        if (line.compare(0, 13, "E:ID_FS_TYPE=") == 0 && line.size() > 13)
            type = line.substr(13);
    return type + ' ' + uuid;
}

} // namespace

MountEntry MountOf(int fd)
{
    MountEntry entry;
    std::string id;
    if (!MountIdOf(fd, id))
        return entry;
    std::ifstream info("/proc/self/mountinfo");
    std::string line;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string mountId, parent, devNumbers, root, mountPoint;
        fields >> mountId >> parent >> devNumbers >> root >> mountPoint;
        if (mountId != id)
            continue;
        // The number of optional fields before the separator varies, so type and source are found
        // from it, not by position. Spaces in paths are escaped, so a path cannot imitate it.
        const auto dash = line.find(" - ");
        if (dash == std::string::npos)
            return entry;
        std::istringstream rest(line.substr(dash + 3));
        std::string type, source;
        rest >> type >> source;
        entry.found = true;
        entry.root = Unescaped(root);
        entry.mountPoint = Unescaped(mountPoint);
        entry.type = type;
        entry.source = Unescaped(source);
        return entry;
    }
    return entry;
}

std::string PathFromVolumeRoot(int fd, const MountEntry& mount)
{
    if (!mount.found)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0)
        return {};
    char buf[PATH_MAX + 1];
    // readlink adds no terminator, so n alone bounds the text; a result that fills PATH_MAX may be
    // cut short and is refused.
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, PATH_MAX);
    if (n <= 0 || n >= PATH_MAX)
        return {};
    const std::string path(buf, static_cast<std::size_t>(n));
    if (path[0] != '/' || path.find(" (deleted)") != std::string::npos)
        return {};
    std::string inMount;
    if (mount.mountPoint == "/") {
        inMount = path;
    } else {
        if (path.compare(0, mount.mountPoint.size(), mount.mountPoint) != 0)
            return {};
        inMount = path.substr(mount.mountPoint.size());
        // The prefix must end at a whole path part: with a mount at "/mnt/a", "/mnt/ab/c" leaves
        // "b/c" and is refused.
        if (!inMount.empty() && inMount[0] != '/')
            return {};
    }
    // With root "/@home" mounted at "/home", "/home/x/pics" becomes "/@home/x/pics".
    std::string whole = mount.root == "/" ? inMount : mount.root + inMount;
    // Root "/@" mounted at "/" turns the path "/" into "/@/", which must end up as "/@".
    if (whole.size() > 1 && whole.back() == '/')
        whole.pop_back();
    return whole.empty() ? std::string("/") : whole;
}

std::string VolumeIdOf(const MountEntry& mount, dev_t dev, bool fuse)
{
    dev_t devno = 0;
    std::string node;
    // Major 0 marks numbers the kernel hands to mounts without a block device of their own; devno
    // then stays 0.
    if (!fuse && major(dev) != 0) {
        devno = dev;
        node = DeviceNode(dev);
    }
    // A FUSE volume's device, or a kernel one's under a number of no device
    // (btrfs): the mount's source, when it is a path to the device or image.
    if (node.empty() && mount.found && !mount.source.empty() && mount.source[0] == '/') {
        struct stat st {};
        if (::stat(mount.source.c_str(), &st) == 0) {
            // A known device number must match the source's; with none known, the source supplies
            // it.
            if (S_ISBLK(st.st_mode) && (devno == 0 || st.st_rdev == devno)) {
                devno = st.st_rdev;
                node = mount.source;
            } else if (S_ISREG(st.st_mode) && fuse) {
                node = mount.source;
            }
        }
    }
    std::string id = node.empty() ? std::string() : Probe(node);
    // An image file leaves devno at 0, so udev is not asked about it.
    if (id.empty() && devno != 0)
        id = FromUdev(devno);
    return id;
}

bool SameVolumeId(const std::string& a, const std::string& b)
{
    const auto sa = a.find(' ');
    const auto sb = b.find(' ');
    // An empty identity has no space, so two unknown volumes do not count as the same.
    if (sa == std::string::npos || sb == std::string::npos)
        return false;
    if (a.compare(sa + 1, std::string::npos, b, sb + 1, std::string::npos) != 0)
        return false;
    const std::string ta = a.substr(0, sa), tb = b.substr(0, sb);
    // "? EF73-5A3F" matches "exfat EF73-5A3F", but "vfat EF73-5A3F" does not.
    return ta == tb || ta == "?" || tb == "?";
}
