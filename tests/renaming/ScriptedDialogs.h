#pragma once
#include "renaming/IDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Dialogs answered from a queue; every call is recorded. A call with no
// queued answer gets mrCancel, as the close box would.
class ScriptedDialogs : public IDialogs {
public:
    struct Call {
        QString text;
        bool plain = false;   // ShowMessage
        int type = -1;
        unsigned buttons = 0;
    };

    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;
    // The texts of all calls, in order.
    QStringList Texts() const;

    QList<int> answers;
    QList<Call> calls;
    std::function<void()> onCall;   // runs while a dialog would be open
};

// The renaming questions, spelled out here so that a changed text fails the tests.
QString ExistsQuestion(const QString& newName);
QString RemoveQuestion();
// Why a name the system handed over with letters lost was left; path as shown.
QString LossyNameMessage(const QString& shownPath);
