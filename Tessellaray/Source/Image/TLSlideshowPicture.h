#pragma once

#include "Platform/Images/Bitmap.h"
#include "Platform/Screens/Screen.h"

#include <optional>

class TLImage;

// What a slideshow shows of a picture: its cropped part, sized for the screen the show is on.
// The show asks the document at the change of item and makes the next one ahead on a worker;
// both go through here so that the two are the same picture.
class TLSlideshowPicture
{
public:
    TLSlideshowPicture() = delete;

    // The screen of the slideshow's window now, none without a show.
    static std::optional<platform::Screen> screen();
    // The image is used on the calling thread only while this runs.
    static platform::Bitmap render(TLImage &image, const std::optional<platform::Screen> &screen);
};
