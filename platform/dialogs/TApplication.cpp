#include "TApplication.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The name is what the window manager and taskbar show; a display name
    // would be appended to every window caption instead.
    setApplicationName(QString::fromStdString(ApplicationTitle()));
    setDesktopFileName(QStringLiteral("org.example.korvalo"));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // The innermost notify() catches, so the error ends just the one handler
    // that raised it; the event counts as handled and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const EPlatformError& error) {
        ShowErrorReport(QString::fromStdString(ErrorReportText(error.what())));
        return true;
    }
}
