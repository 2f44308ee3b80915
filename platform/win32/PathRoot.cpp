#include "platform/PathRoot.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

#include <vector>

std::string PathRoot(std::string_view path)
{
    // The drive letter in capitals, as Windows itself writes it, so that one
    // folder has one spelling whatever the letter's case it was given with.
    if (path.size() >= 3 && path[1] == ':' && path[2] == '/') {
        const char letter = path[0];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            return {};
        return {static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter), ':', '/'};
    }
    if (path.size() > 2 && path[0] == '/' && path[1] == '/') {
        // "//server/share/": the share is the root, as Windows treats it.
        const std::size_t server = path.find('/', 2);
        if (server == std::string_view::npos)
            return std::string(path) + '/';
        const std::size_t share = path.find('/', server + 1);
        return share == std::string_view::npos ? std::string(path) + '/' : std::string(path.substr(0, share + 1));
    }
    return {};
}

std::string CurrentFolder()
{
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
        if (length == 0)
            return "C:/";
        if (length < buf.size()) {
            std::wstring_view path(buf.data(), length);
            if (path.starts_with(L"\\\\?\\UNC\\"))
                return "//" + NarrowName(path.substr(8), true);
            if (path.starts_with(L"\\\\?\\"))
                path.remove_prefix(4);
            return NarrowName(path, true);
        }
        buf.resize(length + 1);
    }
}
