/*
 * Draws a slider's track and knob by hand in place of the style's look. The geometry methods work
 * in points with y growing upwards: sliderFrame() places the track, knobRectForValue() puts the
 * knob's square on it, and knobDrawingRect() shrinks that to what is drawn. paintEvent() flips the
 * results into Qt's coordinates, then paints the knob as a plain ellipse in the dark appearance,
 * or else as a tinted image that is made once and kept.
 */
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

#include "Platform/Graphics/Shadow.h"
#include "Tessellaray/Source/Movie/TLDarkAppearance.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using platform::Rect;

namespace {

QColor white(double level, double alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

} // namespace

TLVolumeSliderCell::TLVolumeSliderCell(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent)
{
}

TLVolumeSliderCell::~TLVolumeSliderCell() = default;

void TLVolumeSliderCell::setControlSize(ControlSize size)
{
    m_controlSize = size;
    update();
}

bool TLVolumeSliderCell::wantsDarkAppearance() const
{
    return WantsDarkAppearance(this);
}

bool TLVolumeSliderCell::activeWindow() const
{
    return isActiveWindow();
}

double TLVolumeSliderCell::backingScale() const
{
    return devicePixelRatioF();
}

Rect TLVolumeSliderCell::drawingRectForBounds(Rect bounds) const
{
    return bounds.insetBy(1, 1);
}

// The bar is 8 points thick and centred across the slider. A horizontal one of 100 by 21 has a
// drawing rect from (1, 1) of 98 by 19; the 9 point strip starts at y 6, and the inset leaves y
// 6.5 to 14.5.
Rect TLVolumeSliderCell::sliderFrame() const
{
    const Rect r = drawingRectForBounds(Rect(0, 0, width(), height()));
    if (orientation() == Qt::Horizontal)
        return Rect(r.minX(), r.minY() + r.size.height / 2 - 4.5, r.size.width, 9).insetBy(0, 0.5);
    return Rect(r.minX() + r.size.width / 2 - 4.5, r.minY(), 9, r.size.height).insetBy(0.5, 0);
}

double TLVolumeSliderCell::trackAlpha() const
{
    return isEnabled() && activeWindow() ? 0.2 : 0.1;
}

// The opacity of the light appearance's knob, halved for a disabled slider and halved again for an
// inactive window.
double TLVolumeSliderCell::knobFraction() const
{
    const bool enabled = isEnabled();
    const bool active = activeWindow();
    if (enabled && active)
        return 1.0;
    if (enabled || active)
        return 0.5;
    return 0.25;
}

double TLVolumeSliderCell::knobSide() const
{
    switch (m_controlSize) {
    case ControlSize::Small:
        return 15;
    case ControlSize::Mini:
        return 12;
    case ControlSize::Regular:
        break;
    }
    return 21;
}

// Taken off every side of the knob's square, so the drawn knob is 13, 9 or 8 points across for
// regular, small and mini, while the full side still sets how far it travels.
int TLVolumeSliderCell::knobInset() const
{
    switch (m_controlSize) {
    case ControlSize::Small:
        return 3;
    case ControlSize::Mini:
        return 2;
    case ControlSize::Regular:
        break;
    }
    return 4;
}

Rect TLVolumeSliderCell::knobRectForValue() const
{
    const Rect track = sliderFrame();
    const double side = knobSide();
    const double span = double(maximum() - minimum());
    // An empty range puts the knob at the minimum instead of dividing by zero.
    double fraction = span > 0 ? double(value() - minimum()) / span : 0;
    if (orientation() == Qt::Horizontal) {
        if (invertedAppearance())
            fraction = 1 - fraction;
        // The knob travels the track's length less its own side, so it never leaves the track.
        // With a range of 0 to 100, value 25, a track 98 wide from x 1 and a side of 21, x is 1 +
        // 0.25 * 77 = 20.25. The max() holds the knob at the start when the track is shorter than
        // the knob.
        const double x = track.minX() + fraction * std::max(0.0, track.size.width - side);
        return Rect(x, track.midY() - side / 2, side, side);
    }
    // Vertical sliders grow upwards, as y does.
    if (invertedAppearance())
        fraction = 1 - fraction;
    const double y = track.minY() + fraction * std::max(0.0, track.size.height - side);
    return Rect(track.midX() - side / 2, y, side, side);
}

Rect TLVolumeSliderCell::knobDrawingRect(Rect knob) const
{
    // On a screen of one pixel per point the knob sits two points left of the value's place,
    // over the pixels the rounded track leaves free.
    if (backingScale() == 1)
        knob.origin.x -= 2;
    const double inset = knobInset();
    return knob.insetBy(inset, inset);
}

TLScalableImage TLVolumeSliderCell::knobImageWithBounds(Rect bounds)
{
    if (!m_knobImage.isNull())
        return m_knobImage;
    TLScalableImage shape;
    shape.size = QSizeF(bounds.size.width, bounds.size.height);
    shape.isTemplate = true;
    // One bitmap for each screen scale: a 13 point knob gets 13 and 26 pixels. The device pixel
    // ratio is set before painting, so the same ellipse in points fits both.
    for (int scale : {1, 2}) {
        QImage bitmap(QSize(int(bounds.size.width * scale), int(bounds.size.height * scale)), QImage::Format_ARGB32_Premultiplied);
        bitmap.setDevicePixelRatio(scale);
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(0, 0, bounds.size.width, bounds.size.height).adjusted(1, 1, -1, -1));
        // Painting has to end before the bitmap is copied into the list.
        painter.end();
        shape.bitmaps.append(bitmap);
    }
    platform::Shadow inner;
    inner.setColor(white(0, 1));
    inner.setOffset(platform::Size{0, -1});
    inner.setBlurRadius(1);
    platform::Shadow drop;
    drop.setColor(white(1, 0.75));
    drop.setOffset(platform::Size{0, -1});
    drop.setBlurRadius(1);
    m_knobImage = TLImageExtensions::imageForTemplateWithColor(shape, white(0.48, 1), inner, drop);
    return m_knobImage;
}

void TLVolumeSliderCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double viewHeight = height();
    // Qt's y grows downwards, so the top edge is the view's height less maxY: in a view 40 high, a
    // rect from y 2 to 10 starts at 30.
    const auto toQt = [viewHeight](const Rect &rect) {
        return QRectF(rect.minX(), viewHeight - rect.maxY(), rect.size.width, rect.size.height);
    };
    const bool dark = wantsDarkAppearance();

    // The track: a gradient inside a rounded bar, then a ring round it.
    const Rect track = sliderFrame();
    const double alpha = trackAlpha();
    const QRectF bar = toQt(track);
    // Half the shorter side gives fully round ends in both orientations.
    const double radius = std::min(bar.width(), bar.height()) / 2;
    QPainterPath rounded;
    rounded.addRoundedRect(bar, radius, radius);
    QPainterPath ring = rounded;
    // With the odd-even rule, the inner outline cuts a hole in the outer one, so filling the path
    // colours only the one point band between them.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(bar.adjusted(1, 1, -1, -1), radius, radius);
    painter.save();
    // Runs from left to right in both orientations: along a horizontal track, but across a
    // vertical one.
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, white(0.45, alpha));
    gradient.setColorAt(0.75, white(0.65, alpha));
    gradient.setColorAt(1, white(0.5, alpha));
    painter.fillPath(rounded, gradient);
    painter.fillPath(ring, white(0.45, alpha));
    painter.setPen(QPen(white(dark ? 0.4 : 0.7, alpha), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    painter.restore();

    // The knob.
    const Rect knob = knobDrawingRect(knobRectForValue());
    painter.save();
    if (dark) {
        painter.setPen(Qt::NoPen);
        // The dark knob dims only when disabled; an inactive window leaves it as it is.
        painter.setBrush(white(0.8, isEnabled() ? 1.0 : 0.5));
        painter.drawEllipse(toQt(knob.insetBy(1, 1)));
    } else {
        // Only the part of the knob inside the ring shows: in a horizontal slider, a strip 6
        // points high of a regular knob's 13. The restore() below ends the clip and the opacity.
        QPainterPath clip;
        clip.addRoundedRect(bar.adjusted(1, 1, -1, -1), radius, radius);
        painter.setClipPath(clip);
        painter.setOpacity(knobFraction());
        const TLScalableImage image = knobImageWithBounds(Rect(0, 0, knob.size.width, knob.size.height));
        painter.drawImage(toQt(knob), image.bitmapForScale(backingScale()));
    }
    painter.restore();
}
