#pragma once

#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataViewController.h"

// The slideshow's item in the info popover: its name, the type, subtype and trait badges,
// both sizes, file size, folder, dates and colours.
class TLSlideshowItemMetadataViewController : public TLBrowserItemMetadataViewController
{
    Q_OBJECT

public:
    explicit TLSlideshowItemMetadataViewController(QWidget *parent = nullptr);

    // Adds the view of the "SlideshowItem" kind to the program's table of metadata views.
    static void registerView();

protected:
    void updateFromProvider() override;
};
