/*
 * Plays the user's part in the dialogs: each call is logged, then onCall runs, and MessageDlg
 * alone draws on the queued answers. The free functions give wording to compare with that log.
 */
#include "ScriptedDialogs.h"

int ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    calls.append({text, false, type, buttons});
    if (onCall)
        onCall();
    // Read after onCall, so the hook can still queue this question's answer. With one answer
    // queued, a second question gets mrCancel.
    return answers.isEmpty() ? int(mrCancel) : answers.takeFirst();
}

void ScriptedDialogs::ShowMessage(const QString& text)
{
    calls.append({text, true, -1, 0});
    if (onCall)
        onCall();
}

QStringList ScriptedDialogs::Texts() const
{
    QStringList texts;
    for (const auto& call : calls)
        texts << call.text;
    return texts;
}

QString ExistsQuestion(const QString& newName)
{
    return QStringLiteral("Файл с именем %1 уже есть. Yes-продолжить, Abort-прервать").arg(newName);
}

QString RemoveQuestion()
{
    return QStringLiteral("Вы желаете удалить РАСШИРЕНИЯ у файлов ?");
}

QString LossyNameMessage(const QString& shownPath)
{
    return QStringLiteral("Имя файла \"%1\" пришло от системы с потерянными буквами (на их месте знаки \"\uFFFD\"). "
                          "Файл оставлен под прежним именем: переименованный, он потерял бы его буквы навсегда.")
        .arg(shownPath);
}
