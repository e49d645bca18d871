/*
 * Lists the tests as private slots, which Qt Test runs in this order;
 * templateWithColorAndShadows_data only fills the table of the test after it and is no test
 * itself.
 */
#pragma once

#include <QObject>

class TLImageExtensionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templateWithColorAndShadows_data();
    void templateWithColorAndShadows();
    void templateKeepsEveryDensity();
    void buttonImages();
    void buttonImagesOfScalablePicture();
    void drawTemplateInRect();
    void affineTransformCentresTheResult();
    void noImageWithoutTransform();
    void jpegKeepsOrRedrawsSize();
    void pngRoundTrip();
    void fileTypeIcons();
    void numberBadge();
    void screenShotOfWindows();
};
