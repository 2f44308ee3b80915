#pragma once
// Handlers that Qt calls catch the platform's errors themselves: an exception
// must not pass through Qt's own code on its way to TApplication::notify.
#include "gui/Dialogs.h"
#include "platform/PlatformErrors.h"

#include <QString>

// Runs step; a platform error raised in it ends the step and is shown in the
// general error report, and the program goes on. False when one was raised.
template <typename Step>
bool ReportErrors(Step&& step)
{
    try {
        step();
        return true;
    } catch (const EPlatformError& e) {
        ShowErrorReport(QString::fromUtf8(ErrorReportText(e.what())));
        return false;
    }
}
