/*
 * Declares the frame tests; badFrames() runs once per badFrames_data() row.
 */
#pragma once

#include <QObject>

class ServiceFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripArrivingInPieces();
    void badFrames_data();
    void badFrames();
};
