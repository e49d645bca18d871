/*
 * Announces changes around the base toolbar's own methods. The three setters run the base call
 * inside postingBoundsChange(), which reads the window's frame before and after and posts whether
 * the two differ. The palette notification goes out before the base class runs the palette, so
 * observers hear of it first.
 */
#include "Tessellaray/Source/Core/TLToolbar.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"

template <typename Change>
void TLToolbar::postingBoundsChange(Change change)
{
    // Looks the window up anew for each reading; without one the reading is a default rectangle.
    const auto windowFrame = [this] {
        platform::Window *window = delegateWindow();
        return window ? window->frame() : platform::Rect();
    };
    const platform::Rect before = windowFrame();
    change();
    const platform::Rect after = windowFrame();
    platform::NotificationCenter::defaultCenter()->post(TLToolbarBoundsChanged, this,
                                                        {{TLToolbarParentWindowFrameChanged, before != after}});
}

void TLToolbar::runCustomizationPalette(QObject *sender)
{
    platform::NotificationCenter::defaultCenter()->post(TLToolbarWillRunCustomizationPalette, this);
    platform::Toolbar::runCustomizationPalette(sender);
}

void TLToolbar::setDisplayMode(DisplayMode mode)
{
    postingBoundsChange([&] { platform::Toolbar::setDisplayMode(mode); });
}

void TLToolbar::setSizeMode(SizeMode mode)
{
    postingBoundsChange([&] { platform::Toolbar::setSizeMode(mode); });
}

void TLToolbar::setVisible(bool visible)
{
    postingBoundsChange([&] { platform::Toolbar::setVisible(visible); });
}
