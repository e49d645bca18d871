/*
 * Declares the Qt Test slots for the frame progress bar.
 */
#pragma once

#include <QObject>

class TLVideoFramesProgressBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheShareOfFramesArrived_data();
    void showsTheShareOfFramesArrived();
};
