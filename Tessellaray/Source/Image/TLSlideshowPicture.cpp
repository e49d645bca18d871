/*
 * Finds the screen a running slideshow is on and renders an image's crop rectangle at its cropped
 * size for that screen, with an identity transform; when there is no screen, the image gets a null
 * pointer.
 */
#include "Tessellaray/Source/Image/TLSlideshowPicture.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Image/TLImage.h"

std::optional<platform::Screen> TLSlideshowPicture::screen()
{
    platform::Window *window = TLService<TLSlideshowService>::shared().slideshowWindow();
    return window ? window->screen() : std::nullopt;
}

platform::Bitmap TLSlideshowPicture::render(TLImage &image, const std::optional<platform::Screen> &screen)
{
    return image.copyCGImageForScreen(screen ? &*screen : nullptr, image.croppedSize(),
                                      platform::AffineTransform(), image.cropRect());
}
