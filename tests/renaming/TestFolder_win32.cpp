/*
 * Builds, lists, reads and empties fixture folders through the wide Windows calls. Paths arrive as
 * narrow strings and pass through Wide, which throws if they cannot be converted, and listed names
 * go back through NarrowName. EmptyFolder converts once and then recurses on wide paths alone.
 */
#include "tests/renaming/TestFolder.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

// Windows: fixtures made with the wide calls, so names keep every UTF-16
// unit, unpaired surrogates included.
namespace {

std::wstring Wide(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        throw std::runtime_error("not a Windows name: " + path);
    return wide;
}

} // namespace

void MakeFiles(const std::string& folder, const Names& names)
{
    for (const auto& name : names)
        MakeFile(folder, name);
}

void MakeFolder(const std::string& folder, const std::string& name)
{
    if (!CreateDirectoryW(Wide(folder + "/" + name).c_str(), nullptr))
        throw std::runtime_error("cannot create folder " + name);
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data {};
    // The wildcard lists the folder's contents; without it the search would match the folder
    // itself.
    HANDLE find = FindFirstFileExW((Wide(folder) + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Folders, "." and ".." among them, and reparse points such as symbolic links are left
        // out, so only ordinary files are named.
        if (!(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            names.push_back(NarrowName(data.cFileName));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileContent(const std::string& folder, const std::string& name)
{
    HANDLE file = CreateFileW(Wide(folder + "/" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char buffer[512];
    DWORD n = 0;
    const BOOL ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr);
    CloseHandle(file);
    // A missing or unreadable file and an empty one look alike here, and content past 512 bytes is
    // cut off.
    return ok && n > 0 ? std::string(buffer, n) : std::string();
}

namespace {

void EmptyWide(const std::wstring& folder)
{
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = data.cFileName;
        // Following "." would recurse into the same folder again, and ".." would climb out and
        // empty the parent.
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        // Clears the read-only attribute, which would make DeleteFileW refuse the file.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The contents go first because RemoveDirectoryW removes only empty folders. The top
            // folder stays, since only a caller one level up removes a folder.
            EmptyWide(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

} // namespace

void EmptyFolder(const std::string& folder)
{
    EmptyWide(Wide(folder));
}
