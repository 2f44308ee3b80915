#pragma once
#include "platform/PlatformErrors.h"

#include <QString>

// Runs f and returns the text of the platform error it throws, "" when none.
template <typename F>
QString ErrorText(F f)
{
    try {
        f();
    } catch (const EPlatformError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
