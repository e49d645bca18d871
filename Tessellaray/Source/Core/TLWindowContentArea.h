#pragma once

#include "Platform/Geometry/Rect.h"

class QWidget;

namespace platform {
class Window;
}

// The part of a document window that shows its document: the window's content without the
// bars above it (menu bar, toolbar) and below it. Window controllers size their windows around
// this area. Frames are y-up screen coordinates. Main thread only.
class TLWindowContentArea
{
public:
    struct Chrome
    {
        double top = 0;
        double bottom = 0;
    };

    TLWindowContentArea() = delete;

    // The bars around the widget that shows the document. Qt leaves a hidden window's bars out
    // of its layout until it shows, so for a hidden window they are measured: the menu bar, and
    // a toolbar of the given height.
    static Chrome chrome(platform::Window *window, const QWidget *documentWidget, double hiddenToolbarHeight);

    // The area for a window frame, and the frame for an area, with the bars given.
    static platform::Rect contentRectForFrameRect(const platform::Window *window, const platform::Rect &frame,
                                                  Chrome bars);
    static platform::Rect frameRectForContentRect(const platform::Window *window, const platform::Rect &content,
                                                  Chrome bars);

    // The space a window may take on a screen less what the window's frame adds around its area.
    static platform::Rect availableContentSpace(const platform::Rect &space, const platform::Rect &frame,
                                                const platform::Rect &content);
};
