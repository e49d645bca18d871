#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <optional>

class TLBrowserArrangement;
class TLBrowserDisplay;
class TLBrowserDocument;

namespace platform {
class Window;
}

// What a browser window keeps of itself: the state it records (frame, thumbnail size, display
// mode, order, whether window states show, full screen, scroll position, selection, search
// text or filter) and applies, the frame it had before it went full screen (which a state
// records while it is there), the scroll position and selection a state asked for until the
// grid can take them, and the browser file's attributes that keep the state between sessions.
//
// Reads the grid's order and look from the arrangement and the display, and the window through
// the functions it is handed. Main thread only.
class TLBrowserWindowStateKeeper
{
public:
    struct Window
    {
        // Null while the window is not loaded.
        std::function<platform::Window *()> window;
        std::function<bool()> inFullScreen;
        // Asks for full screen once the window shows.
        std::function<void()> wantFullScreen;
        std::function<TLBrowserDocument *()> document;
    };

    TLBrowserWindowStateKeeper(TLBrowserArrangement &arrangement, TLBrowserDisplay &display, Window window);

    TLBrowserWindowState state() const;
    // A protected browser's search text and filter are words of its items: they stay out.
    TLBrowserWindowState stateKeptOutside() const;
    // Applies what the state holds; a sort criterion the sort pop-up does not offer and a
    // stored filter that is not of our own form are left out.
    void apply(const TLBrowserWindowState &state);

    // The window goes full screen: its frame now is what a state records until it is back.
    void windowWillEnterFullScreen();
    // Scrolls the grid to the position the last state asked for, once.
    void scrollToSavedPoint();
    // Selects what the last state asked for, as far as the items are there.
    void selectSavedSelection();
    std::optional<platform::Point> savedScrollPoint() const { return m_savedScrollPoint; }
    QByteArray savedSelection() const { return m_savedSelection; }

    // The state kept outside, into the browser file's attributes; nothing without a file.
    void save() const;
    // The state the browser file's attributes hold, applied; nothing without one.
    void restore();

private:
    TLBrowserArrangement &m_arrangement;
    TLBrowserDisplay &m_display;
    Window m_window;
    platform::Point m_savedFullScreenTopLeft;
    platform::Size m_savedFullScreenSize;
    std::optional<platform::Point> m_savedScrollPoint;
    QByteArray m_savedSelection;
};
