#pragma once

#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLTransform.h"

// What an image document asks of the window controller that shows it: how the picture is
// turned and how large it is shown, which a save writes. The image window controller answers
// it; the document finds it on its last window controller with dynamic_cast.
class TLImageDisplaying
{
public:
    virtual ~TLImageDisplaying() = default;

    // The cropped image's size at the current zoom, in the orientation shown on screen.
    virtual platform::Size currentSize() const = 0;
    // The cropped image's size at 100 percent, in the orientation shown on screen.
    virtual platform::Size contentSize() const = 0;
    // The rotation and flips the window shows the image with.
    virtual TLTransform transform() const = 0;
    virtual bool sideways() const { return transform().sideways(); }
};
