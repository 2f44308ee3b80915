/*
 * Builds, lists, reads and empties fixture folders through POSIX calls on raw byte paths. Failing
 * to make a folder throws, while an unopenable folder lists as empty.
 */
#include "TestFolder.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

void MakeFiles(const std::string& folder, const Names& names)
{
    for (const auto& name : names)
        MakeFile(folder, name);
}

void MakeFolder(const std::string& folder, const std::string& name)
{
    if (mkdir((folder + "/" + name).c_str(), 0755) != 0)
        throw std::runtime_error("cannot create folder " + name);
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        struct stat st {};
        // The link itself is examined, not its target, so a symlink to an ordinary file is left
        // out.
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(e->d_name);
    }
    closedir(dir);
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
    const int fd = open((folder + "/" + name).c_str(), O_RDONLY);
    if (fd < 0)
        return {};
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    // At most the first 512 bytes come back; a missing, unreadable or empty file gives the same
    // empty string.
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

void EmptyFolder(const std::string& folder)
{
    // FTW_DEPTH visits contents before their folder, so remove finds it empty; FTW_PHYS keeps the
    // walk from following links. Level 0 is the folder itself, which stays.
    nftw(folder.c_str(),
         [](const char* path, const struct stat*, int, FTW* ftw) {
             if (ftw->level > 0)
                 remove(path);
             return 0;
         },
         16, FTW_DEPTH | FTW_PHYS);
}
