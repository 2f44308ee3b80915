#pragma once
#include <QDialog>
#include "gui/Dialogs.h"

class QPushButton;

// The modal message window: icon, text wrapped at half the screen width,
// buttons in the fixed order Yes, No, OK, Cancel, Abort.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    TMessageForm(const QString& caption, const QString& text, TMsgDlgType type,
                 TMsgDlgButtons buttons, QWidget* parent = nullptr);
    // Runs modally; returns the button's value, mrCancel for the close box.
    int Execute();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void CentreOnScreen();

    QPushButton* EscapeButton = nullptr;
    QList<QPushButton*> Buttons;
};
