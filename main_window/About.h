#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About dialog: created hidden at start-up and shown modally again and
// again; it opens centred the first time and later where it was closed.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Contact;
    QLabel* Licences;
    QLabel* Comments;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_placed = false;
};

// The one instance, set while it exists; the question-mark buttons show it.
extern TAboutBox* AboutBox;
