#pragma once

#include "Platform/Windows/Window.h"

#include <QPointer>

// The one shared controller of a window the program shows once at a time (a tool panel, the
// preferences): made when first asked for, and made anew when asked for after it was deleted.
// Each kind instantiates this in its own source only, so the pointer is one. Main thread only.
template <typename Controller> class TLSharedWindowController
{
public:
    TLSharedWindowController() = delete;

    // `make` answers a new controller; the kind passes it so that its constructor may stay
    // its own.
    template <typename Make> static Controller *instance(Make make)
    {
        QPointer<Controller> &shared = pointer();
        if (!shared)
            shared = make();
        return shared;
    }
    static bool exists() { return !pointer().isNull(); }
    static bool isVisible()
    {
        Controller *shared = pointer();
        return shared && shared->window() && shared->window()->isVisible();
    }
    // Closes the window, when there is one, and keeps the controller.
    static void hide()
    {
        Controller *shared = pointer();
        if (shared && shared->window())
            shared->window()->close();
    }

private:
    static QPointer<Controller> &pointer()
    {
        static QPointer<Controller> shared;
        return shared;
    }
};
