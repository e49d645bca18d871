#pragma once

#include <QString>

namespace platform {
class Window;
}

// Remembering where a panel was: its top-left corner in the preferences, under
// "TLWindowPosition <name>".
class TLWindow
{
public:
    TLWindow() = delete;

    static void saveTopLeftUsingName(const platform::Window *window, const QString &name);
    // Moves the window to the stored corner; false (and the window stays) when none is stored.
    static bool setTopLeftUsingName(platform::Window *window, const QString &name);
};
