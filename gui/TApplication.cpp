#include "TApplication.h"

#include "gui/Dialogs.h"
#include "platform/PlatformErrors.h"
#include "platform/ProgramInfo.h"

namespace {

// What Qt is given of the command line; it must outlive the application object.
int QtArgc = 1;
char* QtArgv[] = {nullptr, nullptr};

int& ProgramNameOnly(int argc, char** argv)
{
    // A program started with no argv[0] at all still gives Qt a name.
    static char fallback[] = "Korvalo";
    QtArgv[0] = argc > 0 && argv[0] ? argv[0] : fallback;
    return QtArgc;
}

} // namespace

TApplication::TApplication(int argc, char** argv)
    : QApplication(ProgramNameOnly(argc, argv), QtArgv)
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
