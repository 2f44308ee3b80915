/*
 * Composes and compares paths as raw bytes; ".." is resolved by text alone, so a symlink before it
 * is not followed.
 */
#include "FolderPaths.h"

#include "name_rules/NameDecoding.h"
#include "platform/PathRoot.h"

#include <vector>

std::string NormalizeFolder(const std::string& path, const std::string& base)
{
    // base must itself be absolute, or the result stays relative.
    const std::string full = PathRoot(path).empty() ? base + "/" + path : path;
    const std::string root = PathRoot(full);
    std::vector<std::string_view> parts;
    // The parts are views into full, which must stay unchanged until out is built.
    std::string_view rest = std::string_view(full).substr(root.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // At the root ".." is dropped: "/a/../../b" gives "/b".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = root;
    for (const std::string_view part : parts) {
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += part;
    }
    return out;
}

bool PathIsUnder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // The prefix must end at a part's edge: "/a/bc" is not under "/a/b". A folder ending in "/",
    // such as a root, already ends there.
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    std::string out = folder;
    // An empty folder gives "/name".
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

QString DisplayText(std::string_view name)
{
    return QString::fromStdString(DisplayNameUtf8(std::string(name)));
}
