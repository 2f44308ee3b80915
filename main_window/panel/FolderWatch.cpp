/*
 * Turns inotify events for one folder at a time into the changed() signal. SetFolder swaps the
 * single watch on a descriptor opened once in the constructor, and the socket notifier calls
 * ReadEvents when events wait there. If the descriptor could not be opened, SetFolder does nothing
 * and no signal comes.
 */
#include "FolderWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
    , fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
}

FolderWatch::~FolderWatch()
{
    // Deleted by hand because QObject would delete this child only after the descriptor it listens
    // on was closed.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

void FolderWatch::SetFolder(const std::string& folder)
{
    if (fd_ < 0)
        return;
    if (watch_ >= 0)
        ::inotify_rm_watch(fd_, watch_);
    watch_ = -1;
    if (folder.empty())
        return;
    watch_ = ::inotify_add_watch(fd_, folder.c_str(),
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
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An overflow event has wd -1 and stands for lost events, so it counts whatever
                // the watch.
                if ((event->mask & IN_Q_OVERFLOW) || (event->wd == watch_ && !(event->mask & IN_IGNORED)))
                    any = true;
                // Records vary in length: len bytes of name follow the fixed header.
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
