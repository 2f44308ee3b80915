/*
 * Signals changed() when a name directly in the watched folder is added, removed or renamed.
 * SetFolder replaces the Windows notification handle and its notifier together. An empty folder
 * only stops the watching, which is how the destructor cleans up.
 */
#include "FolderWatch.h"

#include "WideNames.h"

#include <QWinEventNotifier>

#include <windows.h>

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch()
{
    SetFolder({});
}

void FolderWatch::SetFolder(const std::string& folder)
{
    delete notifier_;
    notifier_ = nullptr;
    if (change_)
        FindCloseChangeNotification(change_);
    change_ = nullptr;
    std::wstring wide;
    if (folder.empty() || !WidePath(folder, wide))
        return;
    HANDLE change = FindFirstChangeNotificationW(wide.c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
    // Failure is INVALID_HANDLE_VALUE, not null, so it must not reach change_, where null means no
    // watch.
    if (change == INVALID_HANDLE_VALUE)
        return;
    change_ = change;
    notifier_ = new QWinEventNotifier(change, this);
    connect(notifier_, &QWinEventNotifier::activated, this, &FolderWatch::ReadEvents);
}

// One signal per wake-up, however many changes it stands for; the
// notification is armed again for the next.
void FolderWatch::ReadEvents()
{
    if (change_)
        FindNextChangeNotification(change_);
    Q_EMIT changed();
}
