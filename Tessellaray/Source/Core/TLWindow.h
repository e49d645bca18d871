#pragma once

#include "Platform/Geometry/Rect.h"

#include <QString>

#include <optional>

namespace platform {
class Window;
}

// Remembering where a panel was: its top-left corner in the preferences, under
// "TLWindowPosition <name>", or its whole frame, under "Window Frame <name>".
class TLWindow
{
public:
    TLWindow() = delete;

    static void saveTopLeftUsingName(const platform::Window *window, const QString &name);
    // Moves the window to the stored corner; false (and the window stays) when none is stored.
    static bool setTopLeftUsingName(platform::Window *window, const QString &name);

    static void saveFrameUsingName(const platform::Rect &frame, const QString &name);
    // The stored frame; none when nothing with a width and a height is stored.
    static std::optional<platform::Rect> frameUsingName(const QString &name);
};
