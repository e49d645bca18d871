#pragma once

#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Image/TLImageView.h"

#include <QColor>
#include <QList>

// A stand-in for the image window controller: the "image" is a virtual picture of
// width × height pixels made of square cells, each cell a colour of its own, so a picture of
// any size costs nothing and every painted pixel can be checked. Records what it is asked to
// draw.
class PatternDelegate : public TLImageViewDelegate
{
public:
    PatternDelegate(double width, double height, int cell = 16) : m_width(width), m_height(height), m_cell(cell) {}

    // The colour of the cell holding image pixel (x, y), y up.
    QColor colorAt(double x, double y) const;
    int cell() const { return m_cell; }

    void setZoom(float zoom) { m_zoom = zoom; }
    void setTransform(const TLTransform &transform) { m_transform = transform; }
    TLTransform transform() const { return m_transform; }
    // The view's content size at the current zoom, unrotated, as the controller would set it.
    platform::Size zoomedSize() const { return {m_width * m_zoom, m_height * m_zoom}; }

    platform::AffineTransform affineTransform() const override { return {}; }
    bool drawInRect(platform::Rect rect, platform::Rect sourceRect, platform::GraphicsContext *context) override;
    platform::Menu *menu() const override { return contextMenu; }
    bool sideways() const override { return m_transform.sideways(); }
    platform::Size contentSize() const override;
    platform::Size currentSize() const override;
    float currentZoom() const override { return m_zoom; }

    // Every source rectangle asked for, in order.
    QList<platform::Rect> sources;
    // While false, every drawing is answered as still decoding (and recorded all the same).
    bool ready = true;
    // What menu() answers; not owned.
    platform::Menu *contextMenu = nullptr;

private:
    double m_width;
    double m_height;
    int m_cell;
    float m_zoom = 1;
    TLTransform m_transform;
};
