#pragma once
#include <QElapsedTimer>
#include <QString>

#include <string>

// A command line's two streams: lines on stdout, problems on stderr, and on
// a terminal a progress line on stderr that a later line takes the place of.
class Terminal {
public:
    Terminal();

    void Out(const std::string& line);
    void Err(const std::string& line);
    // At most ten times a second, and only when stderr is a terminal.
    void Progress(const QString& text);
    // The progress line goes away.
    void EndProgress();

private:
    bool m_progressShown = false;
    bool m_errIsTerminal = false;
    int m_progressWidth = 0;
    QElapsedTimer m_sinceProgress;
};
