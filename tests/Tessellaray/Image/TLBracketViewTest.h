/*
 * Checks on rendered pixels that the bracket's right edge leaves the expected gap.
 */
#pragma once

#include <QObject>

class TLBracketViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rightEdgeLeavesAGapAtTheMiddle_data();
    void rightEdgeLeavesAGapAtTheMiddle();
};
