/*
 * Shows each message in a new modal form on the stack and waits for its answer; the free functions
 * choose caption, icon and buttons, and PlatformDialogs forwards to them.
 */
#include "Dialogs.h"

#include "gui/TMessageForm.h"
#include "platform/ProgramInfo.h"

#include <QApplication>

namespace {

QString CaptionFor(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    // Leaves the switch for the application title below, as does a value with no case.
    case mtCustom: break;
    }
    return QString::fromStdString(ApplicationTitle());
}

int RunMessageForm(const QString& caption, const QString& text, TMsgDlgType type,
                   TMsgDlgButtons buttons)
{
    // Owned by the active window so it stays above it; placed on the screen's centre all the same.
    TMessageForm form(caption, text, type, buttons, QApplication::activeWindow());
    return form.Execute();
}

} // namespace

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return RunMessageForm(CaptionFor(type), text, type, buttons);
}

void ShowMessage(const QString& text)
{
    RunMessageForm(CaptionFor(mtCustom), text, mtCustom, mbOK);
}

void ShowErrorReport(const QString& text)
{
    // Caption and icon are chosen apart: mtCustom gives the application title, mtError the stop
    // sign.
    RunMessageForm(CaptionFor(mtCustom), text, mtError, mbOK);
}

int PlatformDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // Without the leading :: this would call itself without end.
    return ::MessageDlg(text, type, buttons);
}

void PlatformDialogs::ShowMessage(const QString& text)
{
    ::ShowMessage(text);
}
