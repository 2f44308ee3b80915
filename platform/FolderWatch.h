#pragma once
#include <QObject>

#include <memory>
#include <string>

// Tells when the entries of one folder change on disk (created, deleted,
// renamed, moved in or out), by inotify on the folder's raw path (on
// Windows by a change notification on the folder). One signal
// per batch of events read, however many changes the batch holds; a lost
// batch (the kernel's queue overflowed) is reported as a change too.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches folder instead of the one before; "" watches nothing. A folder
    // that cannot be watched is simply not followed.
    void SetFolder(const std::string& folder);

Q_SIGNALS:
    void changed();

private:
    void ReadEvents();

    // The system's handles, kept by its own source.
    struct Handles;
    std::unique_ptr<Handles> m_d;
};
