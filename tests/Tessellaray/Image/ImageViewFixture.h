#pragma once

#include "tests/Tessellaray/Image/PatternDelegate.h"

#include <QScrollArea>
#include <QSize>

#include <memory>

class TLImageClipView;
class TLImageView;

// A scroll area with a viewport of exactly `viewport`: no frame, no scroll bars taking room.
std::unique_ptr<QScrollArea> makeScrollArea(QWidget *document, QSize viewport);

// An image window's view set up as its controller does it, over a pattern picture, shown
// offscreen.
struct ImageViewFixture
{
    ImageViewFixture(double width, double height, int cell, float zoom, const TLTransform &transform,
                     QSize viewport);
    ~ImageViewFixture();
    // Sets a new zoom the way the window controller does.
    void zoomTo(float zoom);

    PatternDelegate delegate;
    std::unique_ptr<QScrollArea> area;
    TLImageView *view = nullptr;
    TLImageClipView *clip = nullptr;
};
