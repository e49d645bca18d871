/*
 * Declares the Qt Test slots that check an image view's tiling, scrolling, zooming, painting and
 * selection; Qt Test runs the private slots as tests and calls one ending in _data first to fill
 * the table its namesake is run over.
 */
#pragma once

#include <QObject>

class TLImageViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tilingFollowsTheContentSize();
    void tileGridCoversTheContent();
    void sizeChangesAreAnnounced();
    void scalingToFitShowsOneBitmap();
    void scrollingDrawsEachTileOnce();
    void paintingAloneCompletesTheDisplay();
    void aDecodingDelegateIsWaitedFor_data();
    void aDecodingDelegateIsWaitedFor();
    void zoomingDrawsTheVisibleTilesAnew();
    void actualSizeDrawsWhatComesIntoView_data();
    void actualSizeDrawsWhatComesIntoView();
    void refreshDrawsTilesAnew();
    void tileCacheStaysBoundedAtZoom8();
    void paintedPixelsMatchThePicture_data();
    void paintedPixelsMatchThePicture();
    void selectionFollowsZoomAndIsAnnounced();
};
