#pragma once

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cstdlib>

namespace tl::test {

// Whether a pixel stands out from the background: some channel differs by more than the
// threshold.
inline bool isInk(const QColor &pixel, const QColor &background, int threshold = 60)
{
    return std::abs(pixel.red() - background.red()) > threshold ||
           std::abs(pixel.green() - background.green()) > threshold ||
           std::abs(pixel.blue() - background.blue()) > threshold;
}

// How many pixel columns of the rectangle (in the image's pixels) hold ink: what a reader
// sees of a drawing, whatever its picture was scaled to.
inline int inkColumns(const QImage &image, const QRect &rect, const QColor &background, int threshold = 60)
{
    const QRect area = rect.intersected(image.rect());
    int columns = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (isInk(image.pixelColor(x, y), background, threshold)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// How many pixels of the image stand out from the background.
inline int inkPixels(const QImage &image, const QColor &background, int threshold = 60)
{
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels += isInk(image.pixelColor(x, y), background, threshold) ? 1 : 0;
    }
    return pixels;
}

// The ink columns of a pop-up's shown choice: its field, without the frame and arrow.
inline int inkColumnsOfChoice(QComboBox *popUp, int index)
{
    popUp->setCurrentIndex(index);
    popUp->resize(popUp->sizeHint());
    const QImage drawn = popUp->grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(popUp);
    option.editable = popUp->isEditable();
    const QRect field =
        popUp->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popUp);
    const QColor background = drawn.pixelColor(field.topLeft() + QPoint(1, 1));
    return inkColumns(drawn, field, background);
}

} // namespace tl::test
