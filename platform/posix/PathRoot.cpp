/*
 * Tells absolute paths by their leading slash and finds the working folder, growing the buffer
 * while getcwd reports ERANGE.
 */
#include "platform/PathRoot.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

std::string PathRoot(std::string_view path)
{
    return !path.empty() && path.front() == '/' ? std::string("/") : std::string();
}

std::string CurrentFolder()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}
