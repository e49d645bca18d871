#include "Tessellaray/Source/Slideshow/TLSlideshowServices.h"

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
    if (TLSlideshow *shown = TLSlideshow::slideshow())
        shown->setPaused(true);
}

platform::Window *TLSlideshowServices::slideshowWindow() const
{
    TLSlideshow *shown = TLSlideshow::slideshow();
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

void TLSlideshowServices::runSlideshowWithBrowsers(const QList<platform::Document *> &browsers)
{
    TLSlideshow::runSlideshowWithBrowsers(browsers, std::nullopt, std::nullopt);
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
