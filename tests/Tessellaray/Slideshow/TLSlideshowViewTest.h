/*
 * Declares the QtTest slots for the slideshow view, from the animations it builds to the way it
 * fits and turns pictures; slots ending in _data fill the tables of their namesakes.
 */
#pragma once

#include <QObject>

class TLSlideshowViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inAnimationsAndOutAnimations_data();
    void inAnimationsAndOutAnimations();
    void reversedExchangesFromAndTo();
    void turnedItemKeepsItsTurnThroughTheAnimation();
    void unknownTypesCrossFade();
    void instantChangeStillReportsStartAndEnd();
    void newItemCutsTheRunningTransitionShort();
    void quickSuccessionNeverEmptiesThePools();
    void itemWithoutPictureKeepsTheShownItem();
    void picturesFitAndQuarterTurnsExchangeSides_data();
    void picturesFitAndQuarterTurnsExchangeSides();
    void setTransformEndsTheTransitionAndTurns();
};
