#include "platform/FileServices.h"

#include "name_rules/MaskMatch.h"
#include "name_rules/NameRules.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The errno value that stands for the calling thread's last Win32 error.
int LastError()
{
    return ErrnoFromWin32(GetLastError());
}

MoveResult EntryExists(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MoveResult::Failed(LastError());
    return {};
}

// The last part of a wide path, and the folder before it (with its "\").
std::wstring_view LastPart(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring_view(path) : std::wstring_view(path).substr(cut + 1);
}

// The spelling under which the folder holds the entry at path, "" when none.
std::wstring NameOnDisk(const std::wstring& path)
{
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    FindClose(find);
    return data.cFileName;
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
           == CSTR_EQUAL;
}

// Whether the folder also lists an entry whose name differs from name's in
// case alone: a Linux folder seen through wine can hold both, and a rename
// through another name could then find neither way back.
bool OtherSpellingListed(const std::wstring& folder, std::wstring_view name)
{
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW((folder + L'*').c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool other = false;
    do {
        const std::wstring_view listed(data.cFileName);
        other = listed != name && SameIgnoringCase(listed, name);
    } while (!other && FindNextFileW(find, &data));
    FindClose(find);
    return other;
}

// Some file systems take a case-only rename as done and keep the old
// spelling (wine on a Linux folder, some network shares). There the entry
// takes two renames, through a name of this process's own in the same folder;
// a failed second rename puts the first one back, and where that fails too,
// the result names where the entry is.
MoveResult MoveCaseThroughTemp(const std::wstring& from, const std::wstring& to)
{
    const std::wstring folder = from.substr(0, from.size() - LastPart(from).size());
    static unsigned counter = 0;
    const std::wstring temp = folder + L"~korvalo-" + std::to_wstring(GetCurrentProcessId()) + L"-"
                              + std::to_wstring(++counter) + L".tmp";
    if (!MoveFileExW(from.c_str(), temp.c_str(), 0))
        return MoveResult::Failed(LastError());
    if (MoveFileExW(temp.c_str(), to.c_str(), 0))
        return {};
    MoveResult failed = MoveResult::Failed(LastError());
    if (!MoveFileExW(temp.c_str(), from.c_str(), 0))
        failed.leftAs = NarrowName(LastPart(temp));
    return failed;
}

// One MoveFileExW without MOVEFILE_REPLACE_EXISTING or MOVEFILE_COPY_ALLOWED:
// atomic, never onto an existing entry, never a copy. A case-only change of a
// name is one such call too, on NTFS, FAT32 and exFAT.
MoveResult MoveWide(const std::wstring& from, const std::wstring& to)
{
    if (from == to)
        return EntryExists(from);
    // Names that Windows' own programs cannot handle are not made.
    const std::wstring_view newName = LastPart(to);
    if (!IsWindowsFriendlyName(NarrowName(newName)))
        return MoveResult::Failed(EINVAL);
    // A listed name that now finds another entry only through its 8.3 short
    // name ("PAGE~1.HTM") names a file that is gone.
    const std::wstring listed = NameOnDisk(from);
    if (listed.empty() || !SameIgnoringCase(listed, LastPart(from)))
        return MoveResult::Failed(ENOENT);
    if (!MoveFileExW(from.c_str(), to.c_str(), 0))
        return MoveResult::Failed(LastError());
    if (SameIgnoringCase(from, to) && NameOnDisk(to) != newName) {
        // The file keeps its old name where another spelling of it is listed too.
        if (OtherSpellingListed(from.substr(0, from.size() - LastPart(from).size()), LastPart(from)))
            return MoveResult::Failed(EEXIST);
        return MoveCaseThroughTemp(from, to);
    }
    return {};
}

bool IsBareName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos;
}

std::wstring InFolder(const OpenFolder& folder, const std::wstring& name)
{
    std::wstring path = folder.WidePath();
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path + name;
}

// A file, or a link to anything but a folder, under this very name. The
// attributes of a link are its target's, as Linux's stat takes them.
bool ExistsLiterally(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return !IsFolder(attributes);
    HANDLE target = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        return true;   // a dangling link counts as a file
    BY_HANDLE_FILE_INFORMATION info {};
    const bool folder = GetFileInformationByHandle(target, &info) && IsFolder(info.dwFileAttributes);
    CloseHandle(target);
    return !folder;
}

// A file whose long name is literal followed by something pattern matches.
// The folder is listed with "*" and matched by our own rules: Windows' own
// matching would also try the 8.3 short names ("*.htm" finding page.html
// through PAGE~1.HTM), which the user never sees.
bool ExistsMatching(const std::wstring& folder, const std::string& literal, const std::string& pattern)
{
    std::wstring all = folder;
    if (all.empty() || all.back() != L'\\')
        all += L'\\';
    all += L'*';
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileExW(all.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        if (IsFolder(data.dwFileAttributes) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::string name = NarrowName(data.cFileName);
        if (literal.empty() ? !MatchMaskPart(name, pattern) : !MatchLiteralThenPart(name, literal, pattern))
            continue;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            || ExistsLiterally(folder + (folder.back() == L'\\' ? L"" : L"\\") + data.cFileName)) {
            found = true;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

std::pair<std::string, std::string> LiteralAndPattern(const std::string& name, std::size_t patternLength)
{
    const std::size_t tailLength = std::min(patternLength, name.size());
    const std::size_t literalLength = name.size() - tailLength;
    return {name.substr(0, literalLength), name.substr(literalLength)};
}

} // namespace

MoveResult MoveFileNoReplace(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath.empty() || newPath.empty() || oldPath.back() == '/' || newPath.back() == '/')
        return MoveResult::Failed(EINVAL);
    std::wstring from, to;
    if (!WidePath(oldPath, from) || !WidePath(newPath, to))
        return MoveResult::Failed(EINVAL);   // not a name Windows can hold
    return MoveWide(from, to);
}

MoveResult MoveFileNoReplaceAt(const OpenFolder& folder, const std::string& oldName, const std::string& newName)
{
    if (!folder.IsOpen())
        return MoveResult::Failed(EBADF);
    std::wstring from, to;
    if (!IsBareName(oldName) || !IsBareName(newName) || !WideName(oldName, from) || !WideName(newName, to))
        return MoveResult::Failed(EINVAL);
    return MoveWide(InFolder(folder, from), InFolder(folder, to));
}

// Windows moves in one call and never parks an entry under another name,
// so it keeps no journal.
RecoveryReport RecoverMoves(const std::string&)
{
    return {};
}

bool MoveUnfinished(const UnfinishedMove&)
{
    return false;
}

bool FileExists(const std::string& path, std::size_t patternLength)
{
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    if (base.empty())
        return false;
    const auto [literal, pattern] = LiteralAndPattern(base, patternLength);
    std::wstring wide;
    if (!HasWildcards(pattern))
        return WidePath(path, wide) && ExistsLiterally(wide);
    return WidePath(dir, wide) && ExistsMatching(wide, literal, pattern);
}

bool FileExistsAt(const OpenFolder& folder, const std::string& name, std::size_t patternLength)
{
    std::wstring wide;
    if (!folder.IsOpen() || !IsBareName(name) || !WideName(name, wide))
        return false;
    const auto [literal, pattern] = LiteralAndPattern(name, patternLength);
    if (!HasWildcards(pattern))
        return ExistsLiterally(InFolder(folder, wide));
    return ExistsMatching(folder.WidePath(), literal, pattern);
}
