#pragma once

#include <QIcon>
#include <QtGlobal>

// What a window controller may answer beyond the basics: the application and the Window menu
// ask a controller whether it takes one of these roles before they use it.

// Movies and slideshows that make sound.
class TLMutable
{
public:
    virtual ~TLMutable() = default;
    virtual void setMuted(bool muted) = 0;
    virtual bool isPlaying() const = 0;
};

// Windows that show facts of their file and refresh them when the program comes to the front.
class TLFileInfoSyncing
{
public:
    virtual ~TLFileInfoSyncing() = default;
    virtual void syncFileInfo() = 0;
};

// Windows with their own picture in the Window menu.
class TLWindowMenuImageProviding
{
public:
    virtual ~TLWindowMenuImageProviding() = default;
    virtual QIcon imageForWindowMenu() const = 0;
};

// Windows that keep themselves inside the screen unless told to leave their frame alone.
class TLScreenConstraining
{
public:
    virtual ~TLScreenConstraining() = default;
    virtual void setSuspendConstrainingToScreen(bool suspend) = 0;
};

// Window controllers that act once their window has come to the front, such as a full screen
// that waits until the window is on screen.
class TLWindowOrderFrontObserving
{
public:
    virtual ~TLWindowOrderFrontObserving() = default;
    virtual void windowDidOrderFront() = 0;
};

// Window controllers that follow their window into and out of full screen: "will" before the
// window changes, "did" once it has, and "did fail" instead when the change did not happen.
class TLFullScreenObserving
{
public:
    virtual ~TLFullScreenObserving() = default;
    virtual void windowWillEnterFullScreen() = 0;
    virtual void windowDidEnterFullScreen() = 0;
    virtual void windowWillExitFullScreen() = 0;
    virtual void windowDidExitFullScreen() = 0;
    virtual void windowDidFailToEnterFullScreen() = 0;
    virtual void windowDidFailToExitFullScreen() = 0;
    // The presentation options of the full screen about to begin (platform::Window's).
    virtual quint64 windowWillUseFullScreenPresentationOptions(quint64 proposedOptions) const
    {
        return proposedOptions;
    }
};
