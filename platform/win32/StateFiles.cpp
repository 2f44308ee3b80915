/*
 * Keeps the program's files in sub folders of a per-user folder. Reading, writing, listing and
 * removing all build their paths through SubFolder, which makes the folders on the way, so even a
 * read can create them. A write goes to a temporary name and is renamed once complete; listings
 * skip such names, and RemoveStaleTemporaries clears those left behind. A writer may keep its
 * handle open with one byte locked, which Busy detects through a second handle.
 */
#include "platform/StateFiles.h"

#include "name_rules/NameRules.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace {

// List hides names with this start and RemoveStaleTemporaries deletes them once old, so a lasting
// file must not be named this way.
constexpr std::wstring_view TempStart = L"new-";

// Windows also takes "\\" and ":" as separators.
bool PlainName(const std::string& name)
{
    return IsPlainName(name) && name.find_first_of("\\:") == std::string::npos;
}

// The sub folder in the form of the wide calls, made if missing. Under
// %LOCALAPPDATA%, which only its user can read.
bool SubFolder(const std::string& sub, std::wstring& path)
{
    const std::string folder = StateFiles::Folder();
    if (folder.empty() || !WidePath(folder, path))
        return false;
    // The result is not looked at, since the call also fails when the folder exists; the
    // attributes read below decide.
    CreateDirectoryW(path.c_str(), nullptr);
    path += L'\\';
    std::wstring wideSub;
    if (!WideName(sub, wideSub))
        return false;
    path += wideSub;
    CreateDirectoryW(path.c_str(), nullptr);
    // A junction or symbolic link in the folder's place is refused, as its files would lie
    // elsewhere.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    path += L'\\';
    return true;
}

bool FilePath(const std::string& sub, const std::string& name, std::wstring& path)
{
    std::wstring wideName;
    if (!PlainName(name) || !SubFolder(sub, path) || !WideName(name, wideName))
        return false;
    path += wideName;
    return true;
}

} // namespace

namespace StateFiles {

// Empty when the variable is unset or empty, which makes SubFolder fail. Otherwise C:\Data\Local
// gives C:/Data/Local/Korvalo.
std::string Folder()
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !local[0])
        return {};
    return NarrowName(local, true) + "/Korvalo";
}

namespace {

// The lock is a byte far beyond any plan's end: readers of the file are not
// hindered, while a second lock on it fails.
constexpr DWORD LockOffsetHigh = 0x7fffffff;

// The low half of the offset stays 0, so the locked byte is at 0x7fffffff00000000; a lock past the
// end does not lengthen the file. A conflict fails at once with ERROR_LOCK_VIOLATION, which Busy
// relies on.
bool LockByte(HANDLE file, DWORD flags)
{
    OVERLAPPED at {};
    at.OffsetHigh = LockOffsetHigh;
    return LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

} // namespace

// True only when all bytes stand under the final name. A lock, if given, then takes over the open
// handle; on failure it gets nothing and the temporary is deleted.
bool WriteDurably(const std::string& sub, const std::string& name, const std::string& bytes, Lock* lock)
{
    std::wstring folder, target;
    if (!SubFolder(sub, folder) || !FilePath(sub, name, target))
        return false;
    // A count besides the time: two writes in the same millisecond, one of
    // them on a thread of its own, must not meet on one temporary name.
    static std::atomic<unsigned> written{0};
    const std::wstring temp = folder + std::wstring(TempStart) + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++written) + L".tmp";
    // Shared for reading and renaming, so that the file can get its name and
    // be read while the handle keeps its lock.
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Locked before the file gets its final name, so that nobody finds it there unlocked.
    bool ok = !lock || LockByte(file, LOCKFILE_EXCLUSIVE_LOCK);
    std::string_view rest(bytes);
    while (ok && !rest.empty()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD, so long data goes in pieces of at most 1 GiB: 2.5 GiB takes
        // writes of 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(rest.size() > (1u << 30) ? (1u << 30) : rest.size());
        ok = WriteFile(file, rest.data(), chunk, &written, nullptr) && written > 0;
        rest.remove_prefix(written);
    }
    // The contents must reach the disk before the rename, or a power failure could leave the final
    // name on an incomplete file.
    ok = ok && FlushFileBuffers(file);
    // Without MOVEFILE_REPLACE_EXISTING: a name that exists is never replaced.
    if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        CloseHandle(file);
        DeleteFileW(temp.c_str());
        return false;
    }
    if (lock)
        lock->Take(reinterpret_cast<long long>(file));
    else
        CloseHandle(file);
    return true;
}

// Writes real data, as a full disk can still allow an empty file to be created. The system deletes
// the probe when its handle closes, even if the process dies first.
bool Usable(const std::string& sub)
{
    std::wstring folder;
    if (!SubFolder(sub, folder))
        return false;
    const std::wstring temp = folder + std::wstring(TempStart) + std::to_wstring(GetCurrentProcessId()) + L"-probe.tmp";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string bytes(4096, '\n');
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        && written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool Busy(const std::string& sub, const std::string& name)
{
    std::wstring path;
    if (!FilePath(sub, name, path))
        return false;
    // Sharing for writing is needed because the writer's handle has write access: without it this
    // open would fail and a busy file would look free.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A shared lock is enough, as it conflicts with an exclusive one, even one this process holds
    // through another handle. If granted, it ends with CloseHandle.
    const bool busy = !LockByte(file, 0) && GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return busy;
}

// Closing the handle ends its lock.
void Lock::Release()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}

namespace {

// With maxBytes 100 and a file of 250 bytes, whole gives TooBig and leaves bytes alone; without
// whole, the first 100 bytes are read. Use bytes only after Reading::Read, since a failure midway
// leaves them partly filled.
Reading ReadFileBytes(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes,
                      bool whole)
{
    std::wstring path;
    if (!FilePath(sub, name, path))
        return Reading::Failed;
    // A link is opened itself rather than its target, so it ends as NotAFile.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Reading::Missing : Reading::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    LARGE_INTEGER size {};
    Reading reading = Reading::Read;
    if (!GetFileInformationByHandle(file, &info) || !GetFileSizeEx(file, &size))
        reading = Reading::Failed;
    else if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        reading = Reading::NotAFile;
    else if (whole && static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        reading = Reading::TooBig;
    if (reading == Reading::Read) {
        const auto length = static_cast<std::size_t>(size.QuadPart);
        bytes.assign(length < maxBytes ? length : maxBytes, '\0');
        std::size_t got = 0;
        while (reading == Reading::Read && got < bytes.size()) {
            DWORD n = 0;
            if (!ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr) || n == 0)
                reading = Reading::Failed;
            got += n;
        }
    }
    CloseHandle(file);
    return reading;
}

} // namespace

Reading Read(const std::string& sub, const std::string& name, std::string& bytes, std::size_t maxBytes)
{
    return ReadFileBytes(sub, name, bytes, maxBytes, true);
}

Reading ReadStart(const std::string& sub, const std::string& name, std::string& bytes, std::size_t count)
{
    return ReadFileBytes(sub, name, bytes, count, false);
}

// Names come in the file system's order, sub folders included. An empty list can also mean that
// the folder could not be read.
std::vector<std::string> List(const std::string& sub)
{
    std::vector<std::string> names;
    std::wstring folder;
    if (!SubFolder(sub, folder))
        return names;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L".." || name.substr(0, TempStart.size()) == TempStart)
            continue;
        names.push_back(NarrowName(name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

bool Remove(const std::string& sub, const std::string& name)
{
    std::wstring path;
    return FilePath(sub, name, path) && DeleteFileW(path.c_str());
}

// The age limit spares temporaries that another running copy may still be writing. With
// maxAgeSeconds 3600 the cutoff lies 36,000,000,000 ticks back, and only files last written before
// it go.
void RemoveStaleTemporaries(const std::string& sub, long long maxAgeSeconds)
{
    std::wstring folder;
    if (!SubFolder(sub, folder))
        return;
    FILETIME nowTime {};
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    const long long oldest = ticks(nowTime) - maxAgeSeconds * 10000000LL; // 100 ns ticks
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW((folder + std::wstring(TempStart) + L"*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ticks(data.ftLastWriteTime) < oldest)
            DeleteFileW((folder + data.cFileName).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Renames x to x.unreadable. An existing x.unreadable is not replaced: the call fails and both
// files stay.
bool SetAside(const std::string& sub, const std::string& name)
{
    std::wstring from, to;
    return FilePath(sub, name, from) && FilePath(sub, name + ".unreadable", to) && MoveFileExW(from.c_str(), to.c_str(), 0);
}

} // namespace StateFiles
