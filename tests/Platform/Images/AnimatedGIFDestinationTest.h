/*
 * Qt Test runs these slots, refusesWhatMakesNoAnimation once per row of its data.
 */
#pragma once

#include <QObject>

class AnimatedGIFDestinationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesDelayAndLoopsReadBack();
    void everyFrameKeepsItsColours();
    void refusesWhatMakesNoAnimation_data();
    void refusesWhatMakesNoAnimation();
};
