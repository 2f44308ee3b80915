#pragma once
// The message dialog and the plain message, and the narrow interface through
// which the renaming commands reach them (tests script the answers).
#include <QString>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// mbDa and mbNet are Yes and No captioned in Russian, for the program's own
// questions; they answer mrYes and mrNo.
enum TMsgDlgBtn : unsigned { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2,
                             mbCancel = 1u << 3, mbAbort = 1u << 4, mbDa = 1u << 5, mbNet = 1u << 6 };
using TMsgDlgButtons = unsigned;   // OR of TMsgDlgBtn

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6, mrNo = 7 };

// Modal; returns the value of the button pressed (the close box gives mrCancel).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// The message dialog without an icon, captioned with the application title, one "OK".
void ShowMessage(const QString& text);
// The general error report: application title, stop sign, one OK.
void ShowErrorReport(const QString& text);

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

// The real, modal dialogs.
class PlatformDialogs : public IDialogs {
public:
    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;
};
