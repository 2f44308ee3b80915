#pragma once
// The questions and messages a renaming command puts to the user, through an
// interface that needs no window: the window shows them as its message
// dialogs, tests script the answers.
#include <QString>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// mbDa and mbNet are Yes and No captioned in Russian, for the program's own
// questions; they answer mrYes and mrNo.
enum TMsgDlgBtn : unsigned { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2,
                             mbCancel = 1u << 3, mbAbort = 1u << 4, mbDa = 1u << 5, mbNet = 1u << 6 };
using TMsgDlgButtons = unsigned;   // OR of TMsgDlgBtn

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6, mrNo = 7 };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Returns the value of the button pressed (closing the question gives mrCancel).
    virtual int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};
