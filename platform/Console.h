#pragma once
// The terminal of a front end without windows: its two output streams and
// the stop signals. Text is UTF-8; on Windows it reaches a console as the
// console's own wide characters, and a file or pipe as UTF-8 bytes.
//
// On Windows the program is a window program, which has no console of its
// own: the first call of any function here joins the console of the process
// that started it (Korvalo.com, see packaging/windows), keeping the standard
// handles it was given. Write through ConsoleWrite: the C library's stdout
// and stderr hand a console bytes in its own code page, not UTF-8.
#include <string_view>

enum class ConsoleStream { Out, Err };

// Writes text as it is (no line end added) and flushes it.
void ConsoleWrite(ConsoleStream stream, std::string_view text);

// Whether the stream is a terminal (a console on Windows), so that a progress
// line written over itself reads as one line.
bool ConsoleIsTerminal(ConsoleStream stream);

// From now on Ctrl+C and a request to end (SIGINT and SIGTERM; on Windows
// Ctrl+C, Ctrl+Break and the console's close) only set a flag, read by
// StopRequested, so that a walk stops after the file it is at.
void CatchStopRequests();
bool StopRequested();
