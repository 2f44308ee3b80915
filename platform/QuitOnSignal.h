#pragma once
#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C in a terminal) close the main
// window and leave the event loop, so that the program ends as it does when
// the user closes the window. The handler only writes to a socket; the rest
// runs on the window thread.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    // closeMainWindow closes the main window, as its close box does.
    explicit QuitOnSignal(std::function<void()> closeMainWindow);
    ~QuitOnSignal() override;

private:
    static void Handler(int signal);
    void Quit();

    std::function<void()> m_closeMainWindow;
    QSocketNotifier* m_notifier = nullptr;
};
