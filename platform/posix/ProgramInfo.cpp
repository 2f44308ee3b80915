#include "platform/ProgramInfo.h"

#include "platform/CommandLine.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

std::string ProgramDir;

int ProcessId()
{
    return static_cast<int>(getpid());
}

std::string ProgramFilePath()
{
    // readlink gives the exact bytes the kernel holds; the buffer grows until
    // the whole path fits, since PATH_MAX is no real limit on Linux.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

void InitProgramDir()
{
    const std::string path = ProgramFilePath();
    const auto slash = path.rfind('/');
    ProgramDir = slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

bool IsSystemFolder(const std::string& folder)
{
    static constexpr std::string_view Roots[] = {"/usr", "/bin", "/sbin", "/opt"};
    const std::string_view path = folder;
    for (const std::string_view root : Roots) {
        if (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/'))
            return true;
    }
    return false;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    std::vector<char> buffer;
    passwd entry{};
    if (!home || home[0] != '/') {
        buffer.resize(16384);
        passwd* found = nullptr;
        const bool known = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0
                           && found && found->pw_dir && found->pw_dir[0] == '/';
        home = known ? found->pw_dir : "/";
    }
    std::string folder(home);
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string StartFolder(const std::string& programDir)
{
    return IsSystemFolder(programDir) ? HomeFolder() : programDir;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    // The bytes as the shell or the file manager passed them: a name that is
    // not UTF-8 stays the name of its folder.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::optional<std::string> FolderArgument(int argc, char** argv)
{
    return FolderOperand(ProgramArguments(argc, argv));
}
