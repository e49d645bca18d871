/*
 * Declares tests of the zoom arithmetic, two of them run once per row of a table.
 */
#pragma once

#include <QObject>

class TLImageZoomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsArePowersOfTwoWithTheFitZoomBetween_data();
    void stepsArePowersOfTwoWithTheFitZoomBetween();
    void viewSizeForZoom_data();
    void viewSizeForZoom();
    void fitZooms();
};
