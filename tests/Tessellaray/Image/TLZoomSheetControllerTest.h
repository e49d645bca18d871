#pragma once

#include <QObject>

class TLZoomSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sidesFollowTheZoom_data();
    void sidesFollowTheZoom();
    void typingASideKeepsTheProportions();
    void zeroSidesLeaveTheZoom();
    void fieldsTakeOnlyDigits_data();
    void fieldsTakeOnlyDigits();
    void okSetsTheZoomCancelDoesNot();
};
