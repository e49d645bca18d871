/*
 * Declares the shuffle and index tests as private slots, which Qt Test runs in declaration order.
 */
#pragma once

#include <QObject>

class TLMutableArrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomizeLeavesTinyListsAlone();
    void randomizeIsAPermutationReachingEveryPosition();
    void randomizeMakesEveryOrderEquallyLikely();
    void uniformIndexBelowStaysInRange();
};
