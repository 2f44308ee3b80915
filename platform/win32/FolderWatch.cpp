/*
 * Watches one folder at a time and emits changed() from Qt's event loop when an entry directly in
 * it is created, deleted or renamed.
 */
#include "platform/FolderWatch.h"

#include "platform/win32/WideNames.h"

#include <QWinEventNotifier>

#include <windows.h>

struct FolderWatch::Handles {
    void* change = nullptr;
    QWinEventNotifier* notifier = nullptr;
};

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), m_d(std::make_unique<Handles>()) {}

FolderWatch::~FolderWatch()
{
    SetFolder({});
}

void FolderWatch::SetFolder(const std::string& folder)
{
    // The notifier goes before the handle is closed, as it must not wait on a closed handle.
    delete m_d->notifier;
    m_d->notifier = nullptr;
    if (m_d->change)
        FindCloseChangeNotification(m_d->change);
    m_d->change = nullptr;
    std::wstring wide;
    if (folder.empty() || !WidePath(folder, wide))
        return;
    // FALSE leaves out what happens inside subfolders; a write to a file's contents alone does not
    // signal.
    HANDLE change = FindFirstChangeNotificationW(wide.c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
    // Failure is INVALID_HANDLE_VALUE, not null; it is not stored, so a null change means nothing
    // is watched.
    if (change == INVALID_HANDLE_VALUE)
        return;
    m_d->change = change;
    m_d->notifier = new QWinEventNotifier(change, this);
    connect(m_d->notifier, &QWinEventNotifier::activated, this, &FolderWatch::ReadEvents);
}

// One signal per wake-up, however many changes it stands for; the
// notification is armed again for the next.
void FolderWatch::ReadEvents()
{
    // Armed before the signal, so that a change made while listeners run causes another wake-up.
    if (m_d->change)
        FindNextChangeNotification(m_d->change);
    Q_EMIT changed();
}
