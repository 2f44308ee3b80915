#pragma once
// The message dialog and the plain message, and the renaming commands'
// dialogs shown as them.
#include "renaming/IDialogs.h"

#include <QString>

// Modal; returns the value of the button pressed (the close box gives mrCancel).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// The message dialog without an icon, captioned with the application title, one "OK".
void ShowMessage(const QString& text);
// The general error report: application title, stop sign, one OK.
void ShowErrorReport(const QString& text);

// The real, modal dialogs.
class PlatformDialogs : public IDialogs {
public:
    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;
};
