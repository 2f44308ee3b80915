/*
 * Creates new test files with open and O_EXCL, so a name already taken is an error and its file
 * stays untouched; one form reports through QtTest, the other by exception.
 */
#include "tests/support/MakeFile.h"

#include <QtTest>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

void MakeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    QVERIFY2(fd >= 0, path.c_str());
    ::close(fd);
}

void MakeFile(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    // The content tells the files apart after a rename.
    const ssize_t written = write(fd, name.data(), name.size());
    // Closed before the check, so the throw below leaves no descriptor open.
    close(fd);
    if (written != ssize_t(name.size()))
        throw std::runtime_error("cannot write " + path);
}
