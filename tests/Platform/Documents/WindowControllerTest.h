/*
 * Declares the window controller's test cases, one of them driven by a data slot.
 */
#pragma once

#include <QObject>

class WindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIsLoadedOnFirstUse();
    void documentClosesWithItsLastWindow_data();
    void documentClosesWithItsLastWindow();
    void restorationCarriesTheControllersState();
};
