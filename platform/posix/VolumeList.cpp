#include "platform/VolumeList.h"

#include "platform/FolderPaths.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// mountinfo writes space, tab, newline and backslash as "\ooo".
std::string UnescapeOctal(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// udev names label links with "\xNN" for unsafe bytes.
std::string UnescapeHex(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            const int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Kernel and service file systems: nothing a user renames lives there.
bool IsSystemFileSystem(const std::string& type)
{
    static const std::set<std::string> types = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "securityfs", "debugfs",
        "tracefs", "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc",
        "autofs", "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs", "ramfs", "nfsd", "squashfs"};
    return types.count(type) != 0;
}

// Mount places of the system itself; removable media under /run/media still count.
bool IsSystemPlace(const std::string& path)
{
    for (const char* place : {"/proc", "/sys", "/dev", "/snap"})
        if (PathIsUnder(path, place))
            return true;
    return PathIsUnder(path, "/run") && !PathIsUnder(path, "/run/media");
}

bool IsNetworkFileSystem(const std::string& type)
{
    static const std::set<std::string> types = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ceph", "9p",
                                                "afs", "fuse.sshfs"};
    return types.count(type) != 0;
}

bool IsDiscFileSystem(const std::string& type)
{
    return type == "iso9660" || type == "udf";
}

// The kernel's removable flag of a block device ("/dev/sdb1"). A partition
// has none of its own, so its disk's is read: the entry's ".." is the disk.
bool IsRemovableDevice(const std::string& device, const std::string& blockDir)
{
    const std::size_t slash = device.find_last_of('/');
    const std::string name = slash == std::string::npos ? device : device.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::string entry = JoinPath(blockDir, name);
    for (const std::string& flag : {entry + "/removable", entry + "/../removable"}) {
        std::ifstream in(flag);
        char value = 0;
        if (in.get(value))
            return value == '1';
    }
    return false;
}

// Memory-backed tmpfs counts only where users keep files for a while.
bool IsUserTmpfs(const std::string& path)
{
    return path == "/tmp" || path == "/var/tmp";
}

std::string CanonicalPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : NormalizeFolder(path, "/");
}

// Device path -> label, from the label links that udev keeps.
std::map<std::string, std::string> ReadLabels(const std::string& labelDir)
{
    std::map<std::string, std::string> labels;
    std::unique_ptr<DIR, DirCloser> dir(opendir(labelDir.c_str()));
    if (!dir)
        return labels;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string link = JoinPath(labelDir, name);
        char target[PATH_MAX];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const std::string device = CanonicalPath(NormalizeFolder(std::string(target, static_cast<std::size_t>(n)), labelDir));
        labels[device] = UnescapeHex(name);
    }
    return labels;
}

} // namespace

// As file managers name volumes: the label, else the last part of the mount path.
QString VolumeName(const Volume& volume)
{
    if (!volume.Label.empty())
        return DisplayText(volume.Label);
    const std::size_t slash = volume.MountPath.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= volume.MountPath.size())
        return DisplayText(volume.MountPath);
    return DisplayText(std::string_view(volume.MountPath).substr(slash + 1));
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


std::vector<Volume> ReadMountedVolumes(const std::string& mountinfo, const std::string& labelDir,
                                       const std::string& blockDir)
{
    std::ifstream in(mountinfo);
    const std::map<std::string, std::string> labels = ReadLabels(labelDir);
    // A later mount on the same path hides the earlier one.
    std::map<std::string, Volume> byPath;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        const auto dash = std::find(f.begin() + std::min<std::ptrdiff_t>(6, static_cast<std::ptrdiff_t>(f.size())), f.end(), "-");
        if (f.size() < 6 || dash == f.end() || f.end() - dash < 3)
            continue;
        const std::string path = UnescapeOctal(f[4]);
        const std::string& type = *(dash + 1);
        const std::string source = UnescapeOctal(*(dash + 2));
        byPath.erase(path);
        if (path != "/") {
            if (IsSystemFileSystem(type) || IsSystemPlace(path))
                continue;
            if (type == "tmpfs" && !IsUserTmpfs(path))
                continue;
            // Single files bound into a container (/etc/hosts and the like).
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                continue;
        }
        Volume volume{path, {}, VolumeKind::Fixed};
        if (IsNetworkFileSystem(type)) {
            volume.Label = source;
            volume.Kind = VolumeKind::Network;
        } else if (!source.empty() && source.front() == '/') {
            const std::string device = CanonicalPath(source);
            const auto label = labels.find(device);
            if (label != labels.end())
                volume.Label = label->second;
            if (IsRemovableDevice(device, blockDir))
                volume.Kind = VolumeKind::Removable;
        }
        // A disc's file system tells a CD whatever drive or image holds it.
        if (IsDiscFileSystem(type))
            volume.Kind = VolumeKind::CD;
        byPath[path] = volume;
    }
    // The root holds every path even where no mount of it is visible (a
    // chroot sees no mount for its own root), so a folder always has a volume.
    byPath.try_emplace("/", Volume{"/", {}, VolumeKind::Fixed});
    std::vector<Volume> volumes;
    for (auto& entry : byPath)
        volumes.push_back(std::move(entry.second));
    return volumes;
}
