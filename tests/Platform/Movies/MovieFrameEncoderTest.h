/*
 * Declares the Qt Test slots for MovieFrameEncoder, one for each behaviour.
 */
#pragma once

#include <QObject>

class MovieFrameEncoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesEveryPictureAndFlushesAtTheEnd();
    void aFailedWriteStopsTheEncoding();
    void stopsWithPicturesStillQueued();
};
