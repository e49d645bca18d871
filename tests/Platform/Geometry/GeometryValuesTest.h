/*
 * Qt Test runs these private slots, calling containsAndIntersects once per row of its _data slot.
 */
#pragma once

#include <QObject>

class GeometryValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void containsAndIntersects_data();
    void containsAndIntersects();
    void edgesAndInsets();
    void convertsToQtWithoutFlipping();
    void travelsInVariantsAndDebugOutput();
};
