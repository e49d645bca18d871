/*
 * Declares the media time tests; the slots ending in _data supply rows for their namesakes.
 */
#pragma once

#include <QObject>

class MediaTimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textRoundTrips_data();
    void textRoundTrips();
    void refusesMalformedTexts_data();
    void refusesMalformedTexts();
    void comparesAndAddsAcrossScales();
    void selectionReadTheRightWayRound();
};
