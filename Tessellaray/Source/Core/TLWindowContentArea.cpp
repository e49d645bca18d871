/*
 * Converts between a window's frame and the area left for its document inside the bars. chrome()
 * finds the bar heights, and the caller hands them to both conversions, which mirror each other
 * only when given the same bars. Because y runs upwards, the bottom bar shifts the origin while
 * the top bar changes just the height.
 */
#include "Tessellaray/Source/Core/TLWindowContentArea.h"

#include "Platform/Windows/Window.h"

#include <QLayout>
#include <QWidget>

#include <cmath>

using platform::Rect;

TLWindowContentArea::Chrome TLWindowContentArea::chrome(platform::Window *window, const QWidget *documentWidget,
                                                        double hiddenToolbarHeight)
{
    if (!window || !documentWidget)
        return {};
    if (window->isVisible()) {
        if (QLayout *layout = window->layout())
            layout->activate();
        const QRect area = documentWidget->geometry();
        // QRect::bottom() is top + height - 1, hence the extra 1. In a window 600 high, an area at
        // 50 with height 520 has bottom() 569, which leaves 600 - 569 - 1 = 30 below it.
        return {double(area.top()), double(window->height() - area.bottom() - 1)};
    }
    Chrome bars;
    if (QWidget *menuBar = window->menuWidget(); menuBar && menuBar->isVisibleTo(window)) {
        // heightForWidth() is -1 for a widget whose height does not depend on its width; the size
        // hint then decides.
        const int height = menuBar->heightForWidth(window->width());
        bars.top = height > 0 ? height : menuBar->sizeHint().height();
    }
    bars.top += hiddenToolbarHeight;
    return bars;
}

Rect TLWindowContentArea::contentRectForFrameRect(const platform::Window *window, const Rect &frame, Chrome bars)
{
    Rect content = window->contentRectForFrameRect(frame);
    content.origin.y += bars.bottom;
    content.size.height -= bars.top + bars.bottom;
    return content;
}

Rect TLWindowContentArea::frameRectForContentRect(const platform::Window *window, const Rect &content, Chrome bars)
{
    Rect inner = content;
    inner.origin.y -= bars.bottom;
    inner.size.height += bars.top + bars.bottom;
    return window->frameRectForContentRect(inner);
}

Rect TLWindowContentArea::availableContentSpace(const Rect &space, const Rect &frame, const Rect &content)
{
    const auto left = float(std::fabs(content.minX() - frame.minX()));
    const auto bottom = float(std::fabs(content.minY() - frame.minY()));
    return Rect(space.minX() + left, space.minY() + bottom,
                space.size.width - float(std::fabs(frame.size.width - content.size.width)),
                space.size.height - float(std::fabs(frame.size.height - content.size.height)));
}
