#pragma once

#include "Tessellaray/Source/Core/TLSlideshowService.h"

// What the slideshow provides to the libraries below it: the running show, the Start Slideshow
// panel, shows of browsers, and the lightbox. Making one also adds the info popover's group of
// the item shown to the metadata views. The program installs one at start-up. Main thread only.
class TLSlideshowServices : public TLSlideshowService
{
public:
    TLSlideshowServices();

    bool isSlideshowRunning() const override;
    void pauseSlideshow() override;
    platform::Window *slideshowWindow() const override;
    bool isSlideshowWindow(const platform::Window *window) const override;
    void runStartSlideshowPanelWithFolders(const QStringList &folders) override;
    // What stops the show from starting is said in the log panel.
    void runSlideshowWithBrowsers(const QList<platform::Document *> &browsers) override;

    bool isLightboxVisible() const override;
    void showLightbox() override;
    void closeLightbox() override;
};
