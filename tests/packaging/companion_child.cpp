// Stands in for Korvalo.exe beside Korvalo.com in tst_companion_win32: a
// window program like it, on the same platform/Console.h. What it does is
// told by the environment, which the companion passes on:
//   TST_COMPANION_MODE   run (the default), window or stop
//   TST_COMPANION_EXIT   the exit code of "run"
//   TST_COMPANION_REPORT the file that "window" writes
#include "platform/Console.h"
#include "platform/ProgramInfo.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string CommandLineUtf8()
{
    return QString::fromWCharArray(GetCommandLineW()).toStdString();
}

void WriteReport(const QByteArray& text)
{
    QFile report(qEnvironmentVariable("TST_COMPANION_REPORT"));
    if (report.open(QIODevice::WriteOnly))
        report.write(text);
}

// Whether the standard handle is one of the pipes that the test gave the companion.
bool IsPipe(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
}

// The command line and its arguments on stdout, a line on stderr, through
// the C library before and after Console.h joins the console.
int Run(int argc, char** argv)
{
    std::fputs("crt-out before\n", stdout);
    std::fflush(stdout);
    std::fputs("crt-err before\n", stderr);
    std::fflush(stderr);
    std::string out = "line:" + CommandLineUtf8() + "\n";
    for (const std::string& argument : ProgramArguments(argc, argv))
        out += "arg:" + argument + "\n";
    out += std::string("terminal:") + (ConsoleIsTerminal(ConsoleStream::Out) ? "1" : "0")
        + (ConsoleIsTerminal(ConsoleStream::Err) ? "1" : "0") + "\n";
    ConsoleWrite(ConsoleStream::Out, out);
    ConsoleWrite(ConsoleStream::Err, "err:Ошибка ввода\n");
    std::fputs("crt-out after\n", stdout);
    std::fflush(stdout);
    return qEnvironmentVariableIntValue("TST_COMPANION_EXIT");
}

// The window: reports its command line and whether it got the test's pipes,
// then stays until the test lets it go, long after the companion returned.
int Window()
{
    const QString report = qEnvironmentVariable("TST_COMPANION_REPORT");
    QByteArray text = QByteArray("line:") + CommandLineUtf8().c_str() + "\n";
    text += QByteArray("pipes:") + (IsPipe(STD_OUTPUT_HANDLE) || IsPipe(STD_ERROR_HANDLE) ? "1" : "0") + "\n";
    WriteReport(text);
    for (int i = 0; i < 600 && !QFile::exists(report + QStringLiteral(".release")); ++i)
        QThread::msleep(100);
    QFile done(report + QStringLiteral(".done"));
    (void)done.open(QIODevice::WriteOnly);
    return 0;
}

// Sends the console's Ctrl+C to every process on it, and stops once the
// handler of Console.h has seen it.
int Stop()
{
    CatchStopRequests();
    ConsoleWrite(ConsoleStream::Out, "waiting\n");
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        ConsoleWrite(ConsoleStream::Err, "GenerateConsoleCtrlEvent failed " + std::to_string(GetLastError()) + "\n");
        return 4;
    }
    for (int i = 0; i < 300 && !StopRequested(); ++i)
        QThread::msleep(100);
    if (!StopRequested())
        return 3;
    ConsoleWrite(ConsoleStream::Out, "stopped\n");
    return 130;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = qEnvironmentVariable("TST_COMPANION_MODE");
    if (mode == QStringLiteral("window"))
        return Window();
    if (mode == QStringLiteral("stop"))
        return Stop();
    return Run(argc, argv);
}
