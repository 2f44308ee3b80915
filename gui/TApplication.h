#pragma once
#include <QApplication>

// The application object: its notify() catches the platform's errors raised
// inside a handler and shows them in the general error report; the program goes on.
// Qt is given the program's name alone, never the arguments after it, so that
// none of them is taken as one of Qt's own options (-reverse, -style,
// -platform ...); the platform is chosen by QT_QPA_PLATFORM, as usual.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // argv stays as it is: the arguments are the program's (FolderArgument).
    TApplication(int argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
