#pragma once
#include <QApplication>

// The application object: its notify() catches the platform's errors raised
// inside a handler and shows them in the general error report; the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
