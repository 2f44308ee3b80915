#include "platform/VolumeIdentityScope.h"

#include "platform/posix/VolumeIdentity.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

struct KeptVolume {
    int mountFd = -1; // a folder on the mount, open: the mount's number stays its own
    std::string volume;
};

std::mutex keptMutex;
int scopes = 0;
std::map<unsigned long long, KeptVolume> kept; // by mount number

} // namespace

VolumeIdentityScope::VolumeIdentityScope()
{
    const std::lock_guard lock(keptMutex);
    ++scopes;
}

VolumeIdentityScope::~VolumeIdentityScope()
{
    const std::lock_guard lock(keptMutex);
    if (--scopes > 0)
        return;
    for (const auto& [mount, volume] : kept)
        ::close(volume.mountFd);
    kept.clear();
}

bool KeptVolumeId(unsigned long long mountId, std::string& volume)
{
    const std::lock_guard lock(keptMutex);
    if (scopes == 0 || mountId == 0)
        return false;
    const auto found = kept.find(mountId);
    if (found == kept.end())
        return false;
    volume = found->second.volume;
    return true;
}

void KeepVolumeId(unsigned long long mountId, int fd, const std::string& volume)
{
    const std::lock_guard lock(keptMutex);
    if (scopes == 0 || mountId == 0 || kept.count(mountId) != 0)
        return;
    // A mount's number is given to another only once the mount is gone, and
    // an open folder on it keeps it: while this one is open, the number
    // names this mount, whatever is unmounted and mounted meanwhile.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (held < 0)
        return;
    kept[mountId] = {held, volume};
}
