#pragma once
#include <string>

// A path's folder ("." for a bare name, "/" at the root) and last part.
struct SplitPath {
    std::string dir;
    std::string base;
};

inline SplitPath Split(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}
