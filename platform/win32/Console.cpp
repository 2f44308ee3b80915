#include "platform/Console.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <windows.h>

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI NoteStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        stopRequested.store(true);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the process as soon as this returns, or a few
        // seconds after the close: until then the walk finishes the file it
        // is at and writes its history, and the program's own end ends this
        // thread too.
        stopRequested.store(true);
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

bool IsValid(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The program is a window program, which the system starts without a
// console. Started from one (by Korvalo.com, which waits for it), it joins
// the console of the process that started it: so Ctrl+C reaches it, and the
// console shows what it writes there. A standard handle it was given stays,
// so output redirected to a file or pipe still goes there. A stream it was
// given none for (Korvalo.com gives none for a console: its console handles
// are not sure to work in a window program) goes to the console, also for the
// C library's stdin, stdout and stderr.
void JoinStartingConsole()
{
    struct Stream {
        DWORD id;
        const wchar_t* device;
        FILE* file;
        const wchar_t* mode;
    };
    const Stream streams[] = {{STD_INPUT_HANDLE, L"CONIN$", stdin, L"r"},
                              {STD_OUTPUT_HANDLE, L"CONOUT$", stdout, L"w"},
                              {STD_ERROR_HANDLE, L"CONOUT$", stderr, L"w"}};
    HANDLE given[3];
    for (int i = 0; i < 3; ++i)
        given[i] = ::GetStdHandle(streams[i].id);
    // Fails when the program has a console already or its parent has none.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    for (int i = 0; i < 3; ++i) {
        if (IsValid(given[i])) {
            ::SetStdHandle(streams[i].id, given[i]);
            continue;
        }
        const HANDLE console = ::CreateFileW(streams[i].device, GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (!IsValid(console))
            continue;
        ::SetStdHandle(streams[i].id, console);
        (void)::_wfreopen(streams[i].device, streams[i].mode, streams[i].file);
    }
}

// Joins the console once, before the first look at a stream and before the
// stop handler: joining a console resets a process's handlers.
void JoinConsoleOnce()
{
    static const bool joined = (JoinStartingConsole(), true);
    (void)joined;
}

HANDLE Handle(ConsoleStream stream)
{
    JoinConsoleOnce();
    return ::GetStdHandle(stream == ConsoleStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return IsValid(handle) && ::GetConsoleMode(handle, &mode);
}

} // namespace

void ConsoleWrite(ConsoleStream stream, std::string_view text)
{
    const HANDLE handle = Handle(stream);
    if (!IsValid(handle) || text.empty())
        return;
    if (IsConsole(handle)) {
        const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const auto* p = reinterpret_cast<const wchar_t*>(wide.utf16());
        DWORD left = static_cast<DWORD>(wide.size());
        while (left > 0) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, p, left, &written, nullptr) || written == 0)
                return;
            p += written;
            left -= written;
        }
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}

bool ConsoleIsTerminal(ConsoleStream stream)
{
    return IsConsole(Handle(stream));
}

void CatchStopRequests()
{
    JoinConsoleOnce();
    ::SetConsoleCtrlHandler(NoteStop, TRUE);
}

bool StopRequested()
{
    return stopRequested.load();
}
