#pragma once

#include "Platform/Screens/ScreenCapture.h"

#include <QList>

class QWidget;

namespace platform {

// The pictures of windows for ScreenCapture, drawn by the widgets themselves (so a window
// covered by another still shows whole). Main thread only.
class WindowPictures
{
public:
    // Each visible window's contents at its place on the desktop, in the order given; null and
    // hidden windows are left out.
    static QList<ScreenCapture::Layer> of(const QList<QWidget *> &windows);
};

} // namespace platform
