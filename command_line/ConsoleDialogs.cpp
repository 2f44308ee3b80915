#include "ConsoleDialogs.h"

#include "command_line/ConsoleText.h"
#include "command_line/Terminal.h"
#include "renaming/RenameTexts.h"

int ConsoleDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The conflict question of a walk: the file is skipped, the walk goes on.
    if ((buttons & mbYes) && (buttons & mbAbort)) {
        Tell(WithoutAnswers(text));
        return mrYes;
    }
    // A confirmation: the option given is the answer.
    if (type == mtConfirmation) {
        if (buttons & (mbYes | mbDa))
            return mrYes;
        if (buttons & mbOK)
            return mrOk;
    }
    Tell(text);
    if (buttons & mbOK)
        return mrOk;
    if (buttons & (mbYes | mbDa))
        return mrYes;
    return mrCancel;
}

void ConsoleDialogs::ShowMessage(const QString& text)
{
    Tell(text);
}

void ConsoleDialogs::Tell(const QString& text)
{
    m_terminal.Err(OneLine(text));
    ++m_told;
}
