#include "platform/Console.h"

#include <QString>

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI NoteStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        stopRequested.store(true);
        return TRUE;
    default:
        return FALSE;
    }
}

HANDLE Handle(ConsoleStream stream)
{
    return ::GetStdHandle(stream == ConsoleStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

} // namespace

void ConsoleWrite(ConsoleStream stream, std::string_view text)
{
    const HANDLE handle = Handle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty())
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
    ::SetConsoleCtrlHandler(NoteStop, TRUE);
}

bool StopRequested()
{
    return stopRequested.load();
}
