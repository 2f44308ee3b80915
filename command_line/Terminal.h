#pragma once
#include <QElapsedTimer>
#include <QString>

#include <string>
#include <string_view>

// A command line's two streams: lines on stdout, problems on stderr, and on
// a terminal a progress line on stderr that a later line takes the place of.
// Lines for a stdout that is no terminal (a file, a pipe) are gathered and
// written in large pieces: before each line on stderr, when enough are
// there, and at the end (Flush, or when the terminal goes).
class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void Out(const std::string& line);
    // Many lines at once, each ended by a line break.
    void OutLines(std::string_view lines);
    void Err(const std::string& line);
    // At most ten times a second, and only when stderr is a terminal.
    void Progress(const QString& text);
    // The progress line goes away.
    void EndProgress();
    // The lines gathered for stdout are written.
    void Flush();

private:
    bool m_outIsTerminal = false;
    std::string m_outLines;
    bool m_progressShown = false;
    bool m_errIsTerminal = false;
    int m_progressWidth = 0;
    QElapsedTimer m_sinceProgress;
};
