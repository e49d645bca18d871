#pragma once

#include <QList>
#include <QStringList>

namespace platform {
class Document;
class Window;
} // namespace platform

// The slideshow and the lightbox as the application, the document windows and the tool panels
// reach them: whether a show runs and its window, pausing it, starting one from folders or
// browsers, and showing or closing the lightbox. The slideshow provides it.
class TLSlideshowService
{
public:
    static constexpr const char *serviceName = "slideshow";

    virtual ~TLSlideshowService();

    virtual bool isSlideshowRunning() const = 0;
    virtual void pauseSlideshow() = 0;
    // The running show's window; nullptr when none runs. Tool panels hand it the keys they do
    // not take.
    virtual platform::Window *slideshowWindow() const = 0;
    virtual bool isSlideshowWindow(const platform::Window *window) const = 0;
    // The Start Slideshow panel with the folders listed or, without any, the stored list.
    virtual void runStartSlideshowPanelWithFolders(const QStringList &folders) = 0;
    virtual void runSlideshowWithBrowsers(const QList<platform::Document *> &browsers) = 0;

    virtual bool isLightboxVisible() const = 0;
    virtual void showLightbox() = 0;
    virtual void closeLightbox() = 0;
};
