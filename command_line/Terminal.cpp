#include "Terminal.h"

#include "command_line/ConsoleText.h"
#include "platform/Console.h"

namespace {

constexpr int ProgressIntervalMs = 100;
// Lines gathered for a stdout that is no terminal before they are written.
constexpr std::size_t OutBytes = 64 * 1024;

// The line and its end in one piece: MinGW's GCC 12 warns falsely
// (-Wrestrict) on line + "\n" at -O3.
void WriteLine(ConsoleStream stream, const std::string& line)
{
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    ConsoleWrite(stream, text);
}

} // namespace

Terminal::Terminal()
    : m_outIsTerminal(ConsoleIsTerminal(ConsoleStream::Out)), m_errIsTerminal(ConsoleIsTerminal(ConsoleStream::Err))
{
}

Terminal::~Terminal()
{
    Flush();
}

void Terminal::Out(const std::string& line)
{
    EndProgress();
    if (m_outIsTerminal) {
        WriteLine(ConsoleStream::Out, line);
        return;
    }
    m_outLines += line;
    m_outLines += '\n';
    if (m_outLines.size() >= OutBytes)
        Flush();
}

void Terminal::OutLines(std::string_view lines)
{
    EndProgress();
    if (m_outIsTerminal) {
        ConsoleWrite(ConsoleStream::Out, lines);
        return;
    }
    // A large piece goes out as it is, after those gathered before it.
    if (lines.size() >= OutBytes) {
        Flush();
        ConsoleWrite(ConsoleStream::Out, lines);
        return;
    }
    m_outLines += lines;
    if (m_outLines.size() >= OutBytes)
        Flush();
}

void Terminal::Err(const std::string& line)
{
    EndProgress();
    Flush();
    WriteLine(ConsoleStream::Err, line);
}

void Terminal::Flush()
{
    if (m_outLines.empty())
        return;
    ConsoleWrite(ConsoleStream::Out, m_outLines);
    m_outLines.clear();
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
    // Spaces between two returns to the line's start.
    std::string wipe(static_cast<std::size_t>(m_progressWidth) + 2, ' ');
    wipe.front() = '\r';
    wipe.back() = '\r';
    ConsoleWrite(ConsoleStream::Err, wipe);
    m_progressShown = false;
    m_progressWidth = 0;
}
