/*
 * Asks the platform for the current screen list at each call and answers with a copy. List order
 * settles ties: a rectangle reaching over two screens belongs to the one listed first.
 */
#include "Shared/TLScreen.h"

using platform::Screen;

std::optional<Screen> TLScreen::mainMenuScreen()
{
    const QList<Screen> screens = Screen::screens();
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

std::optional<Screen> TLScreen::screenWithPoint(platform::Point point)
{
    for (const Screen &screen : Screen::screens()) {
        if (screen.visibleFrame().contains(point))
            return screen;
    }
    return std::nullopt;
}

std::optional<Screen> TLScreen::screenWithRect(const platform::Rect &rect)
{
    for (const Screen &screen : Screen::screens()) {
        if (screen.visibleFrame().intersects(rect))
            return screen;
    }
    return std::nullopt;
}
