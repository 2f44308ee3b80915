#include "platform/ProgramInfo.h"

#include "platform/CommandLine.h"
#include "platform/win32/WideNames.h"

#include <process.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string_view>
#include <vector>

std::string ProgramDir;

int ProcessId()
{
    return _getpid();
}

std::string ProgramFilePath()
{
    // The buffer grows until the whole path fits: a program under a long
    // path has more than MAX_PATH characters.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            std::wstring_view path(buffer.data(), length);
            // The "\\?\" form of a long path is the system's spelling, not the user's.
            if (path.starts_with(L"\\\\?\\UNC\\"))
                return "//" + NarrowName(path.substr(8), true);
            if (path.starts_with(L"\\\\?\\"))
                path.remove_prefix(4);
            return NarrowName(path, true);
        }
        buffer.resize(buffer.size() * 2);
    }
}

void InitProgramDir()
{
    const std::string path = ProgramFilePath();
    const auto cut = path.find_last_of("/:");
    ProgramDir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = NarrowName(path, true);
    CoTaskMemFree(path);
    return folder;
}

std::string EnvironmentFolder(const wchar_t* name)
{
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    return length > 0 && length < 32768 ? NarrowName(std::wstring_view(buffer, length), true) : std::string();
}

// Folder names compared as Windows compares them: without regard to case.
bool SameText(std::string_view a, std::string_view b)
{
    std::wstring wa, wb;
    if (!WideName(a, wa) || !WideName(b, wb))
        return false;
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()), TRUE)
           == CSTR_EQUAL;
}

bool IsUnder(std::string_view path, std::string root)
{
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    if (root.empty() || path.size() < root.size() || !SameText(path.substr(0, root.size()), root))
        return false;
    return path.size() == root.size() || path[root.size()] == '/';
}

bool IsFolderAt(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool IsSystemFolder(const std::string& folder)
{
    const std::string roots[] = {
        KnownFolder(FOLDERID_ProgramFiles),
        KnownFolder(FOLDERID_ProgramFilesX86),
        EnvironmentFolder(L"ProgramFiles"),
        EnvironmentFolder(L"ProgramFiles(x86)"),
        EnvironmentFolder(L"SystemRoot"),
        KnownFolder(FOLDERID_Windows),
    };
    for (const std::string& root : roots) {
        if (IsUnder(folder, root))
            return true;
    }
    return false;
}

// Windows: the user's Documents folder, where a user keeps files; the
// profile folder when Documents cannot be had.
std::string HomeFolder()
{
    std::string folder = KnownFolder(FOLDERID_Documents);
    if (folder.empty())
        folder = KnownFolder(FOLDERID_Profile);
    if (folder.empty())
        folder = "C:/";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// A program on a share (\\server\share\..., no drive letter) opens on its
// folder there like any copy; should that folder not be reachable, both pages
// open on Documents rather than on an error report.
std::string StartFolder(const std::string& programDir)
{
    if (IsSystemFolder(programDir))
        return HomeFolder();
    std::wstring wide;
    if (programDir.starts_with("//") && (!WidePath(programDir, wide) || !IsFolderAt(wide)))
        return HomeFolder();
    return programDir;
}

std::vector<std::string> ProgramArguments(int, char**)
{
    // The wide command line, split the Windows way (as Qt would split it);
    // argv holds it in the ANSI code page, which cannot hold every name.
    int count = 0;
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wideArguments)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        std::wstring wide = wideArguments[i];
        // A root passed quoted ("M:\") reaches programs as M:" under the
        // Windows rules for backslashes before a quote.
        if (wide.size() > 1 && wide.back() == L'"')
            wide.pop_back();
        arguments.push_back(NarrowName(wide, true));
    }
    LocalFree(wideArguments);
    return arguments;
}

std::optional<std::string> FolderArgument(int argc, char** argv)
{
    return FolderOperand(ProgramArguments(argc, argv));
}
