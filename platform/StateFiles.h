#pragma once
// This program's own records in the user's state folder
// ($XDG_STATE_HOME/korvalo, else ~/.local/state/korvalo; %LOCALAPPDATA%\Korvalo
// on Windows), never on a volume being renamed. The folders are made
// readable by the user alone, and one that another user owns is refused,
// since what is recorded there decides what happens to files.
#include <cstddef>
#include <string>
#include <vector>

namespace StateFiles {

// A lock on a file of the state folder, held from before the file gets its
// name (WriteDurably) until the Lock is released or destroyed, also when the
// file is renamed meanwhile. Probe then finds the file Busy, from this or any
// other process. A killed process holds no lock.
class Lock {
public:
    Lock() = default;
    ~Lock() { Release(); }
    Lock(Lock&& other) noexcept : m_handle(other.m_handle) { other.m_handle = -1; }
    Lock& operator=(Lock&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_handle = other.m_handle;
            other.m_handle = -1;
        }
        return *this;
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool Held() const { return m_handle != -1; }
    void Release();
    // For the platform's side: the open file that carries the lock.
    void Take(long long handle)
    {
        Release();
        m_handle = handle;
    }

private:
    long long m_handle = -1;
};

// The state folder's path without a trailing separator; "" when the
// environment names none.
std::string Folder();

// A file in the sub folder sub of the state folder is written whole or not
// at all: under a temporary name, flushed to the disk, then given its name.
// A name that exists already is never replaced. False, with nothing left
// behind, when any step fails. With lock, the file is locked before it gets
// its name, and stays so while lock lives.
bool WriteDurably(const std::string& sub, const std::string& name, const std::string& bytes, Lock* lock = nullptr);

enum class Reading {
    Read,
    Missing,    // no such file (removed meanwhile)
    NotAFile,   // a folder, a link, a pipe or a device: never read
    TooBig,     // more than the bytes allowed
    Failed,     // the file could not be opened or read
};
// At most maxBytes; only a regular file is opened, and one bigger than
// maxBytes is not read at all.
Reading Read(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes);
// The first count bytes at most, for a look at a file's head.
Reading ReadStart(const std::string& sub, const std::string& name, std::string& bytes, std::size_t count);
// Whether files can be written in sub now: a small file is made and removed
// again, so that a folder that is full, read-only, a link or another user's
// shows before anything depends on it.
bool Usable(const std::string& sub);
// Whether another writer still holds the lock of WriteDurably on the file.
bool Busy(const std::string& sub, const std::string& name);
// The names in sub, temporaries left out, in no particular order.
std::vector<std::string> List(const std::string& sub);
bool Remove(const std::string& sub, const std::string& name);
// Removes the temporaries that a write killed midway left in sub, once they
// are older than maxAgeSeconds (a write under way is never that old).
void RemoveStaleTemporaries(const std::string& sub, long long maxAgeSeconds);
// Renames a file found damaged to name + ".unreadable", where nothing reads it again.
bool SetAside(const std::string& sub, const std::string& name);

} // namespace StateFiles
