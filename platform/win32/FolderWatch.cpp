/*
 * Watches one folder at a time and emits changed() when a file or folder directly in it is
 * created, deleted or renamed. SetFolder ends the old watch before starting the next; an empty
 * name only ends it.
 */
#include "platform/FolderWatch.h"

#include "platform/win32/WideNames.h"

#include <QWinEventNotifier>

#include <windows.h>

struct FolderWatch::Handles {
    void* change = nullptr;
    QWinEventNotifier* notifier = nullptr;
};

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), d_(std::make_unique<Handles>()) {}

FolderWatch::~FolderWatch()
{
    SetFolder({});
}

void FolderWatch::SetFolder(const std::string& folder)
{
    // The notifier goes first, since it must not wait on a closed handle.
    delete d_->notifier;
    d_->notifier = nullptr;
    if (d_->change)
        FindCloseChangeNotification(d_->change);
    d_->change = nullptr;
    std::wstring wide;
    if (folder.empty() || !WidePath(folder, wide))
        return;
    HANDLE change = FindFirstChangeNotificationW(wide.c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
    if (change == INVALID_HANDLE_VALUE)
        return;
    d_->change = change;
    d_->notifier = new QWinEventNotifier(change, this);
    connect(d_->notifier, &QWinEventNotifier::activated, this, &FolderWatch::ReadEvents);
}

// One signal per wake-up, however many changes it stands for; the
// notification is armed again for the next.
void FolderWatch::ReadEvents()
{
    // Armed before the signal, so that a change made while the slots run wakes the notifier again.
    if (d_->change)
        FindNextChangeNotification(d_->change);
    Q_EMIT changed();
}
