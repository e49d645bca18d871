#pragma once

#include <QObject>

// A window closed by the window manager (its close button, or a close message from outside)
// closes as Close does: asked first, its controller told, and shown again when asked. A panel
// with a Cancel button is cancelled by it, as by Escape; a modal run never outlives its window.
class WindowManagerCloseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesAsCloseDoesAndComesBack();
    void endsTheModalRun_data();
    void endsTheModalRun();
    void nestedModalRunsEndInnermostFirst();
    void escapePressesOnlyTheCurrentCancel_data();
    void escapePressesOnlyTheCurrentCancel();
};
