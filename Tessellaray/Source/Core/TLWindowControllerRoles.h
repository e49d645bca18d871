#pragma once

#include <QIcon>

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
