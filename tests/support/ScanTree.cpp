/*
 * Walks a folder with readdir into one map shared by the recursive calls; the map sorts its keys,
 * so the order of readdir does not matter. Symbolic links are recorded, not followed.
 */
#include "tests/support/ScanTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    std::string content;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        content.append(buf, std::size_t(n));
    ::close(fd);
    return content;
}

void Scan(const std::string& root, const std::string& rel, Tree& tree, int depth)
{
    DIR* dir = ::opendir((root + rel).c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || (rel.empty() && name == "lost+found"))
            continue;
        // rel is empty or ends in a slash: "sub/" and "a.txt" give "sub/a.txt".
        const std::string key = rel + name;
        const std::string full = root + key;
        struct stat st {};
        ::lstat(full.c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[512] = {};
            // readlink adds no terminating zero, so its result gives the length.
            const auto n = ::readlink(full.c_str(), target, sizeof target - 1);
            tree[key] = "-> " + std::string(target, n > 0 ? std::size_t(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            tree[key] = "<dir>";
            if (depth > 0)
                Scan(root, key + "/", tree, depth - 1);
        } else {
            tree[key] = ReadFile(full);
        }
    }
    ::closedir(dir);
}

} // namespace

Tree ScanTree(const std::string& root)
{
    Tree tree;
    // Depth 1 opens the root's folders; those inside them get depth 0 and are only recorded as
    // "<dir>".
    Scan(root + "/", "", tree, 1);
    return tree;
}
