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
    // The least width at which a title bar shows caption whole: its width in
    // the title bar's font made bold, as many window managers draw it, and
    // room for the window's icon, its close box and their margins (four
    // title bar heights). The window is never narrower.
    static int CaptionWidth(const QString& caption, const QWidget* widget);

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
