#include "QuitOnSignal.h"

// Windows sends no such signals: logoff and shutdown reach the window as
// session messages, which Qt turns into closing it.
QuitOnSignal::QuitOnSignal(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

QuitOnSignal::~QuitOnSignal() = default;
