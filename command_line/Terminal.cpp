#include "Terminal.h"

#include "command_line/ConsoleText.h"
#include "platform/Console.h"

namespace {

constexpr int ProgressIntervalMs = 100;

} // namespace

Terminal::Terminal() : m_errIsTerminal(ConsoleIsTerminal(ConsoleStream::Err))
{
}

void Terminal::Out(const std::string& line)
{
    EndProgress();
    ConsoleWrite(ConsoleStream::Out, line + "\n");
}

void Terminal::Err(const std::string& line)
{
    EndProgress();
    ConsoleWrite(ConsoleStream::Err, line + "\n");
}

void Terminal::Progress(const QString& text)
{
    if (!m_errIsTerminal)
        return;
    if (m_progressShown && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < ProgressIntervalMs)
        return;
    m_sinceProgress.start();
    // Written over the line before; spaces wipe what a longer one left.
    const QString shown = QString::fromStdString(OneLine(text));
    const int width = static_cast<int>(shown.size());
    QString line = QLatin1Char('\r') + shown;
    if (width < m_progressWidth)
        line += QString(m_progressWidth - width, QLatin1Char(' '));
    m_progressWidth = width;
    ConsoleWrite(ConsoleStream::Err, line.toStdString());
    m_progressShown = true;
}

void Terminal::EndProgress()
{
    if (!m_progressShown)
        return;
    // Made in one piece: MinGW's GCC 12 warns falsely (-Wrestrict) on
    // "\r" + std::string(...) at -O3.
    std::string wipe(static_cast<std::size_t>(m_progressWidth) + 2, ' ');
    wipe.front() = '\r';
    wipe.back() = '\r';
    ConsoleWrite(ConsoleStream::Err, wipe);
    m_progressShown = false;
    m_progressWidth = 0;
}
