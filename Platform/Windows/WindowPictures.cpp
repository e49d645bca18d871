/*
 * Renders each visible widget with grab() and pairs the picture with its rectangle in global
 * coordinates, without title bar or borders.
 */
#include "Platform/Windows/WindowPictures.h"

#include <QWidget>

namespace platform {

QList<ScreenCapture::Layer> WindowPictures::of(const QList<QWidget *> &windows)
{
    QList<ScreenCapture::Layer> layers;
    for (QWidget *window : windows) {
        if (!window || !window->isVisible())
            continue;
        layers.append({QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), window->grab()});
    }
    return layers;
}

} // namespace platform
