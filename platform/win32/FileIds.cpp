#include "platform/FileIds.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

#include <vector>

namespace {

// FAT and exFAT make a file's index from where its entry lies in the folder,
// and a rename to a longer name can move the entry.
bool IndexesMove(HANDLE folder)
{
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1))
        return false;
    const std::wstring_view name(fileSystem);
    return name.substr(0, 3) == L"FAT" || name == L"exFAT";
}

} // namespace

// The folder's own listing with file ids, read in large blocks through a
// handle of its own, so that the held folder's handle is left alone.
bool ReadFileIds(const OpenFolder& folder, FileIdMap& ids)
{
    ids.clear();
    if (!folder.IsOpen())
        return false;
    HANDLE handle = CreateFileW(folder.WidePath().c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool indexesMove = IndexesMove(handle);
    std::vector<unsigned long long> buffer(64 * 1024 / sizeof(unsigned long long));
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    bool ok = true;
    for (;;) {
        if (!GetFileInformationByHandleEx(handle, kind, buffer.data(),
                                          static_cast<DWORD>(buffer.size() * sizeof(unsigned long long)))) {
            ok = GetLastError() == ERROR_NO_MORE_FILES;
            break;
        }
        kind = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
            const std::wstring_view wide(info->FileName, info->FileNameLength / sizeof(wchar_t));
            // Where indexes move, a file is known by its size and its times,
            // which a rename keeps.
            if (wide != L"." && wide != L"..")
                ids.emplace(NarrowName(wide), indexesMove ? SizeAndTimeId(static_cast<unsigned long long>(info->EndOfFile.QuadPart),
                                                                        static_cast<unsigned long long>(info->LastWriteTime.QuadPart),
                                                                        static_cast<unsigned long long>(info->CreationTime.QuadPart))
                                                          : static_cast<unsigned long long>(info->FileId.QuadPart));
            if (info->NextEntryOffset == 0)
                break;
            bytes += info->NextEntryOffset;
        }
    }
    CloseHandle(handle);
    return ok;
}

// The panel lists with FindFirstFileExW, which gives no file index.
bool ListingGivesFileIds(const OpenFolder&)
{
    return false;
}

bool SameFileId(const OpenFolder&, unsigned long long recorded, unsigned long long now)
{
    return recorded == now;
}

bool IsRecordedFileAt(const OpenFolder& folder, const std::string& name, unsigned long long id,
                      long long notBornAfterNs)
{
    std::wstring wide;
    if (!folder.IsOpen() || !WideName(name, wide))
        return false;
    // The entry itself, never what a link or junction leads to.
    std::wstring path = folder.WidePath();
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    HANDLE file = CreateFileW((path + wide).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool read = GetFileInformationByHandle(file, &info);
    const bool indexesMove = read && IndexesMove(file);
    CloseHandle(file);
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const auto join = [](DWORD high, DWORD low) { return (static_cast<unsigned long long>(high) << 32) | low; };
    const unsigned long long created = join(info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime);
    const unsigned long long now = indexesMove
        ? SizeAndTimeId(join(info.nFileSizeHigh, info.nFileSizeLow),
                        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime), created)
        : join(info.nFileIndexHigh, info.nFileIndexLow);
    if (now != id)
        return false;
    // Creation times count 100 ns from 1601.
    constexpr long long From1601 = 116444736000000000LL;
    return (static_cast<long long>(created) - From1601) * 100 <= notBornAfterNs;
}
