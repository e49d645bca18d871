#include "Shared/TLSystemInfo.h"

#include "Platform/Screens/Screen.h"

bool HasRetinaDisplay()
{
    const QList<platform::Screen> screens = platform::Screen::screens();
    for (const platform::Screen &screen : screens) {
        if (screen.backingScaleFactor() > 1.0)
            return true;
    }
    return false;
}
