#pragma once

#include <QObject>

// A window closed by the window manager (its close button, or a close message from outside)
// closes as Close does: asked first, its controller told, and shown again when asked.
class WindowManagerCloseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesAsCloseDoesAndComesBack();
};
