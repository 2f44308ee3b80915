#pragma once
// The platform's errors: raised inside a handler, they end it and are shown by
// the general error report, caught in the slot Qt called (ReportErrors), or
// else by TApplication::notify. No other code throws or catches.
#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;   // what(): UTF-8 text
};

// "List index out of bounds (%d)"
class EListError : public EPlatformError {
public:
    explicit EListError(int index);
};

// Folder or volume that cannot be entered; text mapped from errno.
class EInOutError : public EPlatformError {
public:
    explicit EInOutError(int errnoValue);
    int ErrorCode;   // the Part's code: 2, 3, 4, 5, or the errno itself
};

// ENOENT "File not found", EINVAL/ENAMETOOLONG "Invalid filename",
// EMFILE/ENFILE "Too many open files", EACCES/EPERM "File access denied",
// else "I/O error %d".
std::string InOutErrorText(int errnoValue);

// Error text as the report shows it: "." added when the last character sorts after ".".
std::string ErrorReportText(const std::string& message);
