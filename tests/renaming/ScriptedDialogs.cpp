#include "ScriptedDialogs.h"

int ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    calls.append({text, false, type, buttons});
    if (onCall)
        onCall();
    return answers.isEmpty() ? int(mrCancel) : answers.takeFirst();
}

void ScriptedDialogs::ShowMessage(const QString& text)
{
    calls.append({text, true, -1, 0});
    if (onCall)
        onCall();
}
