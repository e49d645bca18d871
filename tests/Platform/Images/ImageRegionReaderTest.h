/*
 * Qt Test runs these private slots in order, the _data one supplying rows.
 */
#pragma once

#include <QObject>

class ImageRegionReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regionsHoldTheirQuadrant_data();
    void regionsHoldTheirQuadrant();
    void damagedPixelsFailEveryRead();
    void decodeLeftOnTheMainThreadGoesOnAWorker();
};
