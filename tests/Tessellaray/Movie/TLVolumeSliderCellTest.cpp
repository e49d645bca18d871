#include "tests/Tessellaray/Movie/TLVolumeSliderCellTest.h"

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

#include <QTest>

#include <QColor>
#include <QImage>
#include <QPalette>

#include <cmath>

using platform::Rect;

void TLVolumeSliderCellTest::trackRectangle()
{
    TLVolumeSliderCell horizontal(Qt::Horizontal);
    horizontal.resize(100, 21);
    // The bounds less 1 point all round, then 9 points across the middle less half a point.
    QCOMPARE(horizontal.sliderFrame(), Rect(1, 6.5, 98, 8));
    TLVolumeSliderCell vertical(Qt::Vertical);
    vertical.resize(21, 100);
    QCOMPARE(vertical.sliderFrame(), Rect(6.5, 1, 8, 98));
}

void TLVolumeSliderCellTest::strengthFollowsEnabledAndActive_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("active");
    QTest::addColumn<double>("trackAlpha");
    QTest::addColumn<double>("knobFraction");

    QTest::newRow("enabled, active window") << true << true << 0.2 << 1.0;
    QTest::newRow("enabled, background window") << true << false << 0.1 << 0.5;
    QTest::newRow("disabled, active window") << false << true << 0.1 << 0.5;
    QTest::newRow("disabled, background window") << false << false << 0.1 << 0.25;
}

void TLVolumeSliderCellTest::strengthFollowsEnabledAndActive()
{
    QFETCH(bool, enabled);
    QFETCH(bool, active);
    QWidget window;
    auto *slider = new TLVolumeSliderCell(Qt::Horizontal, &window);
    slider->setEnabled(enabled);
    if (active) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QTEST(slider->trackAlpha(), "trackAlpha");
    QTEST(slider->knobFraction(), "knobFraction");
}

void TLVolumeSliderCellTest::knobInsetAndShift_data()
{
    QTest::addColumn<int>("controlSize");
    QTest::addColumn<Rect>("drawn");

    // From a knob rectangle of (10, 0, 21, 21) on a screen of one pixel per point: two points
    // to the left, then the control size's inset.
    QTest::newRow("regular") << int(TLVolumeSliderCell::ControlSize::Regular) << Rect(12, 4, 13, 13);
    QTest::newRow("small") << int(TLVolumeSliderCell::ControlSize::Small) << Rect(11, 3, 15, 15);
    QTest::newRow("mini") << int(TLVolumeSliderCell::ControlSize::Mini) << Rect(10, 2, 17, 17);
}

void TLVolumeSliderCellTest::knobInsetAndShift()
{
    QFETCH(int, controlSize);
    TLVolumeSliderCell slider;
    QCOMPARE(slider.devicePixelRatioF(), 1.0);
    slider.setControlSize(TLVolumeSliderCell::ControlSize(controlSize));
    QTEST(slider.knobDrawingRect(Rect(10, 0, 21, 21)), "drawn");
}

void TLVolumeSliderCellTest::knobImageIsMadeOnce()
{
    TLVolumeSliderCell slider;
    const TLScalableImage first = slider.knobImageWithBounds(Rect(0, 0, 13, 13));
    QCOMPARE(first.size, QSizeF(13, 13));
    // One bitmap for each of the two screen densities.
    QCOMPARE(first.bitmaps.size(), 2);
    QCOMPARE(first.bitmapForScale(2).size(), QSize(26, 26));
    // The first size asked for stays.
    QCOMPARE(slider.knobImageWithBounds(Rect(0, 0, 20, 20)).size, QSizeF(13, 13));
}

void TLVolumeSliderCellTest::darkSurroundingsDrawALightKnob()
{
    // A frameless window counts as dark: the knob is a light oval of white 0.8.
    QWidget dark(nullptr, Qt::FramelessWindowHint);
    auto *slider = new TLVolumeSliderCell(Qt::Horizontal, &dark);
    slider->resize(100, 21);
    slider->setRange(0, 100);
    slider->setValue(50);
    QVERIFY(slider->wantsDarkAppearance());
    QImage picture(slider->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    slider->render(&picture);
    const Rect knob = slider->knobDrawingRect(slider->knobRectForValue());
    const QColor centre = picture.pixelColor(int(knob.midX()), int(slider->height() - knob.midY()));
    QVERIFY2(std::abs(centre.red() - 204) <= 2, qPrintable(centre.name()));

    // In a light window the knob is the grey picture, and not a white oval.
    QWidget light;
    QPalette palette = light.palette();
    palette.setColor(QPalette::Window, Qt::white);
    light.setPalette(palette);
    auto *lightSlider = new TLVolumeSliderCell(Qt::Horizontal, &light);
    QVERIFY(!lightSlider->wantsDarkAppearance());
}
