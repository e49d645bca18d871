/*
 * Declares one private slot for each test, since Qt Test finds tests through the slots of the
 * meta-object; a _data slot must keep the name of the test it feeds.
 */
#pragma once

#include <QObject>

class TLGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cornersAndSwap();
    void floorAndRound_data();
    void floorAndRound();
    void roundTo_data();
    void roundTo();
    void centering_data();
    void centering();
    void constrainPoint_data();
    void constrainPoint();
    void pinRectToRect_data();
    void pinRectToRect();
    void pinToTopLeft();
    void fitting_data();
    void fitting();
    void constrainAndPinWithAspectRatio_data();
    void constrainAndPinWithAspectRatio();
    void aspectRatioFromTag_data();
    void aspectRatioFromTag();
    void swapsStoredQuickDrawRect();
};
