#include "platform/QuitOnSignal.h"

#include <utility>

// Windows sends no such signals: logoff and shutdown reach the window as
// session messages, which Qt turns into closing it.
QuitOnSignal::QuitOnSignal(std::function<void()> closeMainWindow)
    : m_closeMainWindow(std::move(closeMainWindow))
{
}

QuitOnSignal::~QuitOnSignal() = default;
