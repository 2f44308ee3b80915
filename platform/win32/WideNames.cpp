/*
 * Converts names between the program's UTF-8 and Windows' UTF-16, and Win32 error codes into errno
 * values. WideName is the strict way back from NarrowName and refuses a second spelling of the
 * same name. WidePath builds on it: it decodes the path, turns the separators, adds the long-path
 * prefix where one applies and then folds the parts.
 */
#include "WideNames.h"

#include "name_rules/Utf8.h"

#include <windows.h>

#include <cerrno>

namespace {

bool IsHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::string NarrowName(std::wstring_view wide, bool asPath)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. An unpaired half goes on unchanged.
        if (IsHigh(c) && i + 1 < wide.size() && IsLow(static_cast<char16_t>(wide[i + 1]))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
            ++i;
        } else if (asPath && c == U'\\') {
            c = U'/';
        }
        AppendUtf8(out, c);
    }
    return out;
}

// On false, wide may hold the part converted so far and must not be used.
bool WideName(std::string_view narrow, std::wstring& wide)
{
    wide.clear();
    wide.reserve(narrow.size());
    const auto* p = reinterpret_cast<const unsigned char*>(narrow.data());
    const auto* const end = p + narrow.size();
    bool afterHigh = false;
    while (p < end) {
        char32_t c = 0;
        // A lone surrogate is allowed; a pair written as two such sequences is
        // not WTF-8, since it has a four-byte form: it is refused, so that each
        // UTF-16 name has one spelling.
        const std::size_t len = DecodeUtf8(p, end, c, true);
        // For example ED A0 BD ED B8 80, the halves D83D and DE00 written singly, is refused,
        // while F0 9F 98 80 is taken.
        if (len == 0 || c == U'\\' || (afterHigh && IsLow(c)))
            return false;
        afterHigh = IsHigh(c);
        if (c >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600; its upper bits 0x3D and lower ten bits 0x200 give
            // D83D DE00.
            c -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (c >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
        p += len;
    }
    return true;
}

bool WidePath(std::string_view path, std::wstring& wide)
{
    std::wstring name;
    if (!WideName(path, name)) {
        errno = EINVAL;
        return false;
    }
    for (wchar_t& c : name) {
        if (c == L'/')
            c = L'\\';
    }
    const bool drive = name.size() >= 3 && name[1] == L':' && name[2] == L'\\';
    const bool share = name.size() > 2 && name[0] == L'\\' && name[1] == L'\\' && name[2] != L'?' && name[2] != L'.';
    if (drive)
        wide = L"\\\\?\\" + name;
    else if (share)
        wide = L"\\\\?\\UNC\\" + name.substr(2);
    else
        wide = std::move(name);
    // The "\\?\" form takes every part literally: "." and ".." parts and a
    // doubled separator would name something else, so they are folded here.
    if (drive || share) {
        // The characters before this index are copied as they are, and no ".." cuts into them:
        // C:/a/./b/../c becomes \\?\C:\a\c, and C:/.. ends as \\?\C:\.
        const std::size_t root = drive ? 7 : 8;   // after "\\?\C:\" or "\\?\UNC\"
        std::wstring folded = wide.substr(0, root);
        std::size_t start = root;
        while (start <= wide.size()) {
            std::size_t stop = wide.find(L'\\', start);
            if (stop == std::wstring::npos)
                stop = wide.size();
            const std::wstring_view part(wide.data() + start, stop - start);
            if (part == L"..") {
                // The folded path ends in a separator, so the search starts one character before
                // it, to find the separator ahead of the last part.
                const std::size_t cut = folded.find_last_of(L'\\', folded.size() - 2);
                if (folded.size() > root && cut != std::wstring::npos && cut + 1 >= root)
                    folded.erase(cut + 1);
            } else if (!part.empty() && part != L".") {
                folded.append(part);
                folded += L'\\';
            }
            start = stop + 1;
        }
        // A trailing separator is kept only at a root, where Windows needs it.
        if (folded.size() > root && folded.back() == L'\\')
            folded.pop_back();
        wide = std::move(folded);
    }
    return true;
}

int ErrnoFromWin32(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_READY:
        return ENXIO;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
        return ENODEV;
    default:
        return EIO;
    }
}

// Call this straight after the call that failed: another system call in between may change the
// last error.
void SetErrnoFromLastError()
{
    errno = ErrnoFromWin32(GetLastError());
}
