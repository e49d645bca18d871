/*
 * Declares tests for composing transforms and converting them to Qt's.
 */
#pragma once

#include <QObject>

class AffineTransformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followedByAppliesInOrder();
    void qtTransformMapsTheSamePoints();
};
