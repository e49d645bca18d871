#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <optional>

// Finding screens by place. A point or rectangle belongs to a screen when it is in the screen's
// visible frame (panels and docks excluded).
class TLScreen
{
public:
    TLScreen() = delete;

    // The first screen of the list (the one with the menu bar), or none without screens.
    static std::optional<platform::Screen> mainMenuScreen();
    static std::optional<platform::Screen> screenWithPoint(platform::Point point);
    static std::optional<platform::Screen> screenWithRect(const platform::Rect &rect);
};
