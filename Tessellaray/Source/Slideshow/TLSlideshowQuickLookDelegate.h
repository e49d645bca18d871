#pragma once

#include "Tessellaray/Source/Metadata/TLFolderPopoverDelegate.h"

class TLSlideshow;

// Hands the slideshow what it answers of its Quick Look popover: a chosen item by its index,
// and the popover's closing. Main thread only.
class TLSlideshowQuickLookDelegate : public TLFolderPopoverDelegate
{
public:
    explicit TLSlideshowQuickLookDelegate(TLSlideshow *slideshow) : m_slideshow(slideshow) {}

    bool quickLookItemClickedAtIndex(qint32 index) override;
    void quickLookDidClose() override;

private:
    TLSlideshow *m_slideshow;
};
