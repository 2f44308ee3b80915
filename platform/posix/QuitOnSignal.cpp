/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary quit. The handler writes one byte into a
 * socket pair, and the notifier on the other end wakes the event loop, which closes the main
 * window and ends.
 */
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> closeMainWindow)
    : m_closeMainWindow(std::move(closeMainWindow))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::Quit);

    struct sigaction sa {};
    sa.sa_handler = &QuitOnSignal::Handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : Signals)
        ::sigaction(sig, &sa, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (!m_notifier)
        return;
    // The default actions come back before the sockets close, so that no later signal writes to a
    // closed descriptor.
    for (int sig : Signals)
        std::signal(sig, SIG_DFL);
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void QuitOnSignal::Handler(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
}

void QuitOnSignal::Quit()
{
    char buffer[16];
    // Reads until the non-blocking socket is empty, so signals that arrived together cause one
    // quit.
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    m_closeMainWindow();
    // Also ends a modal dialog's loop that may be running.
    QCoreApplication::quit();
}
