/*
 * Declares the Qt Test slots that check a movie window's sizing, zoom, turns, aspect ratios and
 * resizing.
 */
#pragma once

#include <QObject>

class TLMovieWindowGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWindowFitsTheMovie();
    void zoomCommandsSizeThePicture();
    void aQuarterTurnKeepsTheZoom();
    void aspectRatioReshapesThePicture();
    void resizesKeepThePictureShape();
    void anUnmadeWindowIsLeftAlone();
};
