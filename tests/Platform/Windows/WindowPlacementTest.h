#pragma once

#include <QObject>

// Where panels, alerts and sheets appear: over the window they belong to, not wherever the
// window manager puts new windows, and with their whole frame inside the screen's available area.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void centredOverAndKeptInTheArea_data();
    void centredOverAndKeptInTheArea();
    void popUpHangsUnderItsControl_data();
    void popUpHangsUnderItsControl();
    void sheetComesDownFromItsWindowsTop();
    void modalPanelIsCentredOverTheFrontWindow();
    void panelOverTheModalDialogThatRuns();
    void panelWithoutPlaceComesUpOverTheKeyWindow();
    void frameIsCentredTitleBarAndAll();
    void savedFrameIsKeptButBroughtIntoTheArea();
    void alertWindowIsMadeAtTheSizeItShows();
    void placedAgainWhenFramedWhileNew();
    void alertThatGrowsLateGoesOverItsWindowAgain();
};
