#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

TLVolumeSliderCell::TLVolumeSliderCell(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent) {}
TLVolumeSliderCell::~TLVolumeSliderCell() = default;
void TLVolumeSliderCell::setControlSize(ControlSize size) { m_controlSize = size; }
bool TLVolumeSliderCell::wantsDarkAppearance() const { return false; }
platform::Rect TLVolumeSliderCell::drawingRectForBounds(platform::Rect bounds) const { return bounds; }
platform::Rect TLVolumeSliderCell::sliderFrame() const { return {}; }
double TLVolumeSliderCell::trackAlpha() const { return 0; }
double TLVolumeSliderCell::knobFraction() const { return 0; }
platform::Rect TLVolumeSliderCell::knobRectForValue() const { return {}; }
platform::Rect TLVolumeSliderCell::knobDrawingRect(platform::Rect knob) const { return knob; }
QImage TLVolumeSliderCell::knobImageWithBounds(platform::Rect) { return {}; }
void TLVolumeSliderCell::paintEvent(QPaintEvent *event) { QSlider::paintEvent(event); }
bool TLVolumeSliderCell::activeWindow() const { return false; }
double TLVolumeSliderCell::backingScale() const { return 1; }
