/*
 * Slots for the sheet's tests; initTestCase() runs once before the others.
 */
#pragma once

#include <QObject>

class TLRelinkItemsSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsDiskVolumesAndFollowsMounts();
    void okHandsOverTheChosenVolumesAndCancelNothing();
};
