/*
 * Declares one data-driven test: gestures runs once per row of gestures_data.
 */
#pragma once

#include <QObject>

class ScrollSwipeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gestures_data();
    void gestures();
};
