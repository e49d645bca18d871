/*
 * Passes calls made through the service interface on to the slideshow, its start panel and the
 * lightbox. The object holds no state of its own: each call goes to the static accessors anew, so
 * a show that starts or ends between two calls is noticed. An error from starting a show of
 * browsers goes to the log panel, not back to the caller.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowServices.h"

#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Slideshow/TLLightbox.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataViewController.h"
#include "Tessellaray/Source/Slideshow/TLStartSlideshowPanelController.h"

TLSlideshowServices::TLSlideshowServices()
{
    TLSlideshowItemMetadataViewController::registerView();
}

bool TLSlideshowServices::isSlideshowRunning() const
{
    return TLSlideshow::isSlideshow();
}

void TLSlideshowServices::pauseSlideshow()
{
    // Sets the state rather than toggling it, so a show already paused stays paused; with no show,
    // nothing happens.
    if (TLSlideshow *shown = TLSlideshow::slideshow())
        shown->setPaused(true);
}

platform::Window *TLSlideshowServices::slideshowWindow() const
{
    TLSlideshow *shown = TLSlideshow::slideshow();
    // Null while there is no show, so callers must check it.
    return shown ? shown->window() : nullptr;
}

bool TLSlideshowServices::isSlideshowWindow(const platform::Window *window) const
{
    return TLSlideshow::isSlideshowWindow(window);
}

void TLSlideshowServices::runStartSlideshowPanelWithFolders(const QStringList &folders)
{
    TLStartSlideshowPanelController::startSlideshowPanelController()->runWithFolders(folders);
}

// An empty result means no error was reported, and nothing is logged.
void TLSlideshowServices::runSlideshowWithBrowsers(const QList<platform::Document *> &browsers)
{
    // Browsers whose files are there may still hold nothing a show can show (no pictures or
    // movies among them): that is said, as for folders, rather than nothing happening.
    if (const std::optional<platform::Error> error =
            TLSlideshow::runSlideshowWithBrowsers(browsers, std::nullopt, std::nullopt))
        TLLogPanelController::sharedInstance()->addEntry(error->localizedDescription(), true);
}

bool TLSlideshowServices::isLightboxVisible() const
{
    return TLLightbox::isVisible();
}

void TLSlideshowServices::showLightbox()
{
    TLLightbox::sharedInstance()->showWindow();
}

void TLSlideshowServices::closeLightbox()
{
    TLLightbox::dismissShared();
}
