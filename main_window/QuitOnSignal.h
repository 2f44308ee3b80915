#pragma once
#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C in a terminal) close the main
// window and leave the event loop, so that the program ends as it does when
// the user closes the window. The handler only writes to a socket; the rest
// runs on the window thread.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QWidget* mainWindow);
    ~QuitOnSignal() override;

private:
    static void Handler(int signal);
    void Quit();

    QWidget* m_mainWindow;
    QSocketNotifier* m_notifier = nullptr;
};
