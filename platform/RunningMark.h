#pragma once

// Marks the program as running for the rest of the process, so that the
// Windows installer and uninstaller can tell that Korvalo is open and ask the
// user to close it first. Called once at start-up; does nothing on Linux.
void HoldRunningMark();
