// Korvalo.com, the console's way into Korvalo.exe. Korvalo.exe is a window
// program: a console neither waits for it nor gives it its output. cmd and
// PowerShell take Korvalo.com before Korvalo.exe for a typed "Korvalo", and
// this program starts the Korvalo.exe beside it on the same command line.
//
// A command line run (any argument before a lone "--" that is a long option,
// "--name") gets this program's standard handles where they are files or
// pipes, and this program waits for it and returns its exit code. Ctrl+C and
// Ctrl+Break reach every process of the console: Korvalo.exe joins this
// console (see platform/win32/Console.cpp) and stops its walk after the file
// it is at, while this program ignores them and goes on waiting for it.
//
// Anything else opens the window: it is started without our handles, and
// this program returns at once, as typing "Korvalo.exe" would.
//
// Win32 only, no Qt.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

// Exit code when Korvalo.exe cannot be started.
constexpr DWORD ExitCannotStart = 2;

// Our own command line after our own name, as the system's rules for the
// first argument find its end: a quoted name runs to the next quote, an
// unquoted one to the first space or tab.
const wchar_t* ArgumentsAfterName(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"')
            ++line;
        if (*line == L'"')
            ++line;
        return line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t')
        ++line;
    return line;
}

// Whether the arguments ask for a command line run: one of them, before a
// lone "--", starts with "--" and has more after it.
bool IsCommandLineRun(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr)
        return false;
    bool run = false;
    for (int i = 1; i < count && !run; ++i) {
        const wchar_t* argument = arguments[i];
        if (argument[0] != L'-' || argument[1] != L'-')
            continue;
        if (argument[2] == L'\0')
            break;
        run = true;
    }
    LocalFree(arguments);
    return run;
}

// Full path of Korvalo.exe: our own path with ".exe" in place of our
// extension. Empty when the system does not give our path.
std::wstring ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t name = path.find_last_of(L"\\/");
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && (name == std::wstring::npos || dot > name))
        path.resize(dot);
    return path + L".exe";
}

// Writes a line to our stderr: as wide characters to a console, as UTF-8
// to a file or pipe.
void ReportError(const std::wstring& text)
{
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    const int length = static_cast<int>(text.size());
    if (GetConsoleMode(err, &mode)) {
        WriteConsoleW(err, text.data(), static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void ReportStartFailure(const std::wstring& program, DWORD error)
{
    std::wstring line = L"korvalo: cannot start " + program;
    wchar_t* reason = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr) != 0) {
        std::wstring text = reason;
        LocalFree(reason);
        // The system's text ends in a line break of its own.
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
            text.pop_back();
        line += L": " + text;
    }
    ReportError(line + L"\r\n");
}

// Ctrl+C and Ctrl+Break are for Korvalo.exe, which shares our console; we
// go on waiting for its exit code. A handler rather than ignoring Ctrl+C
// outright: that setting would be inherited by Korvalo.exe.
BOOL WINAPI KeepWaiting(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// A standard handle of ours as Korvalo.exe gets it. A file, pipe or device
// as it is, made inheritable. A console's handle not at all: Korvalo.exe
// joins our console and opens its streams there itself. Our console handles
// are not sure to work in a window program (under wine they do not).
HANDLE ForKorvalo(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    DWORD flags = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode)
        || !GetHandleInformation(handle, &flags))
        return nullptr;
    if (flags & HANDLE_FLAG_INHERIT)
        return handle;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return handle;
    return copy;
}

DWORD Run()
{
    const std::wstring program = ProgramPath();
    if (program.empty())
        return ExitCannotStart;

    // "C:\...\Korvalo.exe" and our own arguments, exactly as we got them.
    const wchar_t* arguments = ArgumentsAfterName(GetCommandLineW());
    std::wstring commandLine = L"\"" + program + L"\"";
    if (*arguments != L'\0' && *arguments != L' ' && *arguments != L'\t')
        commandLine += L' ';
    commandLine += arguments;

    const bool wait = IsCommandLineRun(commandLine.c_str());
    // The window gets no standard handles: it must not hold a pipe of ours
    // open after we returned.
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (wait) {
        startup.hStdInput = ForKorvalo(STD_INPUT_HANDLE);
        startup.hStdOutput = ForKorvalo(STD_OUTPUT_HANDLE);
        startup.hStdError = ForKorvalo(STD_ERROR_HANDLE);
        SetConsoleCtrlHandler(KeepWaiting, TRUE);
    }
    PROCESS_INFORMATION child;
    ZeroMemory(&child, sizeof child);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, wait ? TRUE : FALSE, 0, nullptr,
                        nullptr, &startup, &child)) {
        ReportStartFailure(program, GetLastError());
        return ExitCannotStart;
    }
    CloseHandle(child.hThread);
    DWORD code = 0;
    if (wait) {
        WaitForSingleObject(child.hProcess, INFINITE);
        if (!GetExitCodeProcess(child.hProcess, &code))
            code = ExitCannotStart;
    }
    CloseHandle(child.hProcess);
    return code;
}

} // namespace

int main()
{
    // The whole 32 bits of Korvalo.exe's exit code, also those above INT_MAX.
    ExitProcess(Run());
}
