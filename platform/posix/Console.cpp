#include "platform/Console.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void NoteStop(int)
{
    stopRequested.store(true);
}

int Descriptor(ConsoleStream stream)
{
    return stream == ConsoleStream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

void ConsoleWrite(ConsoleStream stream, std::string_view text)
{
    const int fd = Descriptor(stream);
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A closed pipe or a full disk: the rest is lost, the command goes on.
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool ConsoleIsTerminal(ConsoleStream stream)
{
    return ::isatty(Descriptor(stream)) == 1;
}

void CatchStopRequests()
{
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns at once, and the walk looks at the flag.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A reader that went away (| head) ends no command midway: writes fail instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopRequested()
{
    return stopRequested.load();
}
