/*
 * Rows for layout and shadowFallsUnderThumbnailsOnly come from their _data slots; the other tests
 * run once.
 */
#pragma once

#include <QObject>

class TLBrowserItemDrawingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void smallThumbnailIsEnlargedAndCentred();
    void shadowFallsUnderThumbnailsOnly_data();
    void shadowFallsUnderThumbnailsOnly();
    void textLinesOnlyInDisplayMode2();
};
