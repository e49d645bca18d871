#pragma once

#include <QString>

namespace platform {

// The count shown on the program's launcher icon, through the desktop's launcher-entry D-Bus
// signal. Without a session bus nothing is shown and nothing fails.
class LauncherBadge
{
public:
    // 0 hides the count.
    static void setCount(int count);
    // The last count sent (for tests; -1 before the first).
    static int lastCount();
    // The launcher entry the count belongs to: the desktop file of the program.
    static QString applicationUri();
};

} // namespace platform
