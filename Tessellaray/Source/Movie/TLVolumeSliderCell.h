#pragma once

#include "Platform/Geometry/Rect.h"
#include "Shared/TLImageExtensions.h"

#include <QSlider>

// A compact volume slider: a thin rounded track with a translucent gradient and a round knob
// that suits dark surroundings (a frameless window, a dark palette) and light ones. There is
// no separate cell on this platform, so the slider draws itself.
//
// Rectangles at this interface are y-up, in points, origin at the bottom-left of the slider.
class TLVolumeSliderCell : public QSlider
{
    Q_OBJECT

public:
    enum class ControlSize { Regular, Small, Mini };

    explicit TLVolumeSliderCell(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
    ~TLVolumeSliderCell() override;

    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);

    bool wantsDarkAppearance() const;
    // The bounds inset by 1 point on every side.
    platform::Rect drawingRectForBounds(platform::Rect bounds) const;
    // The track: 9 points across the slider's middle, inset by half a point.
    platform::Rect sliderFrame() const;
    // The track's alpha: 0.2 enabled in the active window, else 0.1.
    double trackAlpha() const;
    // The light knob's strength: 1 enabled in the active window, 0.5 enabled elsewhere or
    // disabled in the active window, 0.25 disabled elsewhere.
    double knobFraction() const;
    // The knob's rectangle for the current value, before drawKnob() insets it.
    platform::Rect knobRectForValue() const;
    // The rectangle the knob is drawn in, from the knob rectangle.
    platform::Rect knobDrawingRect(platform::Rect knob) const;
    // The knob picture, made once at the first size asked for.
    TLScalableImage knobImageWithBounds(platform::Rect bounds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool activeWindow() const;
    double backingScale() const;
    double knobSide() const;
    int knobInset() const;

    ControlSize m_controlSize = ControlSize::Regular;
    TLScalableImage m_knobImage;
};
