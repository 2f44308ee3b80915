/*
 * Walks the whole tree recursively into one shared map. Folder paths stay wide for the system
 * calls, while the keys are built beside them in narrow form with "/" between levels. A root that
 * cannot be converted ends the program through qFatal.
 */
#include "tests/support/ScanTree.h"

#include "platform/win32/WideNames.h"

#include <QtGlobal>

#include <windows.h>

namespace {

void Scan(const std::wstring& folder, const std::string& prefix, Tree& tree)
{
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    // A folder that cannot be listed adds nothing beyond its own "<dir>" entry.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::string key = prefix + NarrowName(name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[key] = "<dir>";
            Scan(folder + L"\\" + name, key + "/", tree);
            continue;
        }
        HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        char buffer[256];
        // Stays 0 when the file cannot be opened, which then maps to an empty string.
        DWORD n = 0;
        if (file != INVALID_HANDLE_VALUE) {
            ReadFile(file, buffer, sizeof buffer, &n, nullptr);
            CloseHandle(file);
        }
        tree[key] = std::string(buffer, n);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

} // namespace

Tree ScanTree(const std::string& root)
{
    std::wstring wide;
    if (!WidePath(root, wide))
        qFatal("not a Windows path: %s", root.c_str());
    Tree tree;
    Scan(wide, "", tree);
    return tree;
}
