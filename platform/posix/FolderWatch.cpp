/*
 * Watches one folder at a time through inotify and reports its changes as a changed() signal. The
 * constructor ties a non-blocking descriptor to the Qt event loop, SetFolder() swaps the single
 * watch on it, and ReadEvents() runs when it turns readable. If inotify cannot be set up,
 * SetFolder() does nothing.
 */
#include "platform/FolderWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

struct FolderWatch::Handles {
    int fd = -1;
    int watch = -1;
    QSocketNotifier* notifier = nullptr;
};

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
    , m_d(std::make_unique<Handles>())
{
    m_d->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_d->fd < 0)
        return;
    m_d->notifier = new QSocketNotifier(m_d->fd, QSocketNotifier::Read, this);
    connect(m_d->notifier, &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
}

FolderWatch::~FolderWatch()
{
    // Deleted by hand, since QObject would delete this child only after the descriptor is closed.
    delete m_d->notifier;
    if (m_d->fd >= 0)
        ::close(m_d->fd);
}

void FolderWatch::SetFolder(const std::string& folder)
{
    if (m_d->fd < 0)
        return;
    if (m_d->watch >= 0)
        ::inotify_rm_watch(m_d->fd, m_d->watch);
    m_d->watch = -1;
    if (folder.empty())
        return;
    m_d->watch = ::inotify_add_watch(m_d->fd, folder.c_str(),
                                   IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                                       | IN_MOVE_SELF | IN_ONLYDIR);
}

// Drains everything waiting, so that a burst of changes costs one signal per
// wake-up. Events of a watch given up meanwhile (another folder entered) are
// no change of the folder watched now.
void FolderWatch::ReadEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_d->fd, buffer, sizeof buffer);
        if (n > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An overflow event has wd -1 and means that events were lost, so it counts
                // whatever is watched.
                if ((event->mask & IN_Q_OVERFLOW) || (event->wd == m_d->watch && !(event->mask & IN_IGNORED)))
                    any = true;
                // Records vary in length: a 16-byte header with len 16 moves at by 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        Q_EMIT changed();
}
