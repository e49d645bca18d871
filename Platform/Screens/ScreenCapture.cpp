/*
 * Composes one image of a desktop rectangle, either from grabs of the screens or from window
 * pictures handed in by the caller. Both ways paint onto the same transparent canvas, in global Qt
 * coordinates.
 */
#include "Platform/Screens/ScreenCapture.h"

#include "Platform/Screens/Screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <iterator>

namespace platform {

namespace {

// A transparent image covering `area` (global Qt coordinates) at the given density.
QImage emptyCanvas(const QRect &area, qreal scale)
{
    QImage canvas(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    // With the ratio set, painters on the canvas work in logical units: a 200 by 100 area at ratio
    // 2 has 400 by 200 pixels but is still drawn as 200 by 100.
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

QImage ScreenCapture::capture(const Rect &rect, const QList<Layer> &windows)
{
    if (rect.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QImage();
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return QImage();
    const QRect area = Screen::toQtGlobal(rect);
    QImage canvas = emptyCanvas(area, primary->devicePixelRatio());
    if (canvas.isNull())
        return QImage();
    QPainter painter(&canvas);
    // Shifts global coordinates onto the canvas: with the area at (200, 100), a window at (250,
    // 130) is drawn at (50, 30).
    painter.translate(-area.topLeft());

    if (windows.isEmpty()) {
        bool captured = false;
        for (QScreen *screen : QGuiApplication::screens()) {
            const QRect part = screen->geometry().intersected(area);
            if (part.isEmpty())
                continue;
            // grabWindow() with window 0 counts from the screen's own corner, so the global
            // position is made relative to it.
            const QPoint local = part.topLeft() - screen->geometry().topLeft();
            const QPixmap pixels = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
            if (pixels.isNull())
                continue;
            painter.drawPixmap(part, pixels);
            captured = true;
        }
        // If no screen gave pixels, the result is null, so a failed grab cannot pass for a
        // transparent picture.
        return captured ? canvas : QImage();
    }

    // Back to front, so the first window ends up on top.
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (window->place.intersects(area))
            painter.drawPixmap(window->place, window->picture);
    }
    return canvas;
}

} // namespace platform
