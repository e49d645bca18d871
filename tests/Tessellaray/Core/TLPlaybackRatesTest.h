/*
 * Declares two table-driven tests, each slot paired with its _data slot by name.
 */
#pragma once

#include <QObject>

class TLPlaybackRatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearestPlaybackRate_data();
    void nearestPlaybackRate();
    void playbackRateString_data();
    void playbackRateString();
};
