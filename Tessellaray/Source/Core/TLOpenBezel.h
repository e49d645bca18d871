#pragma once

#include "Platform/Geometry/Point.h"
#include "Tessellaray/Source/Core/TLBezel.h"

// The round bezel beside the pointer while files are dragged over a view that opens them. It
// stays until it is hidden and floats above every other window.
class TLOpenBezel : public TLBezel
{
    Q_OBJECT

public:
    // Its own shared instance, separate from TLBezel's.
    static TLOpenBezel *sharedInstance();

    explicit TLOpenBezel(QObject *parent = nullptr);

    // Puts the bezel's bottom-right corner at the point (y-up screen coordinates).
    void showAtPoint(platform::Point point);

    QImage image() const { return m_image; }

private:
    QImage m_image;
};
