#pragma once

#include <QObject>

// Where sheets and modal panels appear: over their window, not wherever the window manager
// puts new windows.
class SheetPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetComesDownFromItsWindowsTop();
    void modalPanelIsCentredOverTheFrontWindow();
};
