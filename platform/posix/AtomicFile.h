#pragma once
// A file of the state folder that is there whole or not at all: made under a
// temporary name in its folder, written, flushed, then given its name. Each
// writer takes the steps it needs in its own order; until the file has its
// name, a failed step leaves it to the destructor, which removes the
// temporary again (errno kept), so nothing half written stays behind.
#include <string>
#include <string_view>

class AtomicFile {
public:
    // How the temporary gets its name.
    enum class Naming {
        Replacing, // renameat: whatever had the name goes
        NoReplace, // renameat2 (RENAME_NOREPLACE), else a second link, else a rename the name is seen free for
    };

    // Makes tempName in the folder open as folderFd: created exclusively,
    // mode 0600, never through a link, open with access (O_WRONLY, or
    // O_RDWR | O_APPEND for a file that is written on after it is named).
    AtomicFile(int folderFd, std::string tempName, int access);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Once made: false (errno set) when the temporary could not be made.
    bool IsOpen() const { return m_fd >= 0; }
    // An exclusive lock, taken without waiting; taken before the name is
    // given, no reader ever finds the file unlocked.
    bool Lock();
    // All of bytes, going on after interruptions.
    bool Write(std::string_view bytes);
    bool SyncData(); // fdatasync
    bool Sync();     // fsync
    // Closes the file now; the temporary is still removed unless it is named.
    void Close();
    bool Name(const std::string& name, Naming naming);
    // Hands the open file over to the caller, who closes it.
    int Release();

    // "new-" + unique + ".tmp": the temporaries' names.
    static std::string TempName(std::string_view unique);
    // Which names a sweep takes for temporaries, and which of those it leaves.
    struct Sweep {
        // Only names "new-*.tmp"; else every name that begins "new-".
        bool wholeName = false;
        // Each is opened and left alone while a process holds its lock (it
        // is being made into a file under that lock); else only a regular
        // file is taken, as a lookup shows it.
        bool skipLocked = false;
    };
    // Removes the temporaries that a write killed midway left in the folder,
    // once they are older than maxAgeSeconds (a write under way is never that old).
    static void RemoveStale(int folderFd, long long maxAgeSeconds, Sweep sweep);
    // The same for names listed already: whether the sweep takes name for a
    // temporary, and removing that one when it is stale.
    static bool SweepTakes(std::string_view name, Sweep sweep);
    static void RemoveIfStale(int folderFd, const std::string& name, long long maxAgeSeconds, Sweep sweep);
    // Whether name begins "new-", as every temporary's does.
    static bool StartsTemp(std::string_view name);
    // Renames a file found damaged to name + ".unreadable", where nothing reads it again.
    static bool SetAside(int folderFd, const std::string& name);

private:
    int m_folderFd;
    std::string m_name; // the temporary's
    int m_fd = -1;
    bool m_made = false;  // the temporary was made, by this object
    bool m_named = false; // and has its name since
};
