/*
 * Popover callbacks go straight to the slideshow through a plain, unchecked pointer, so the
 * slideshow must outlive this delegate.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowQuickLookDelegate.h"

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

bool TLSlideshowQuickLookDelegate::quickLookItemClickedAtIndex(qint32 index)
{
    m_slideshow->quickLookItemClickedAtIndex(index);
    return true;
}

void TLSlideshowQuickLookDelegate::quickLookDidClose()
{
    m_slideshow->quickLookDidClose();
}
