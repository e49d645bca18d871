/*
 * Declares the Qt Test slots for movie window geometry; a slot ending in _data feeds its rows to
 * the slot of the same name without that ending.
 */
#pragma once

#include <QObject>

class TLMovieGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowContentFitsAndKeepsTheMinimum_data();
    void windowContentFitsAndKeepsTheMinimum();
    void liveResizesKeepTheShape_data();
    void liveResizesKeepTheShape();
    void zoomStepsGoByPowersOfTwo_data();
    void zoomStepsGoByPowersOfTwo();
    void zoomedSizeNeverGoesUnder44High();
    void fullScreenFrameFitsCentredAndNeverGrows();
    void fillScreenOvershootsToTheLargestFit();
    void frameImagesTakeTheChosenShape_data();
    void frameImagesTakeTheChosenShape();
};
