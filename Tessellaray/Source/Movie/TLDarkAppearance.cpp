/*
 * Judges a widget's surroundings by its window's flags and its palette; a null widget counts as
 * neither frameless nor dark.
 */
#include "Tessellaray/Source/Movie/TLDarkAppearance.h"

#include <QPalette>
#include <QWidget>

bool IsInFramelessWindow(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window && window->isWindow() && (window->windowFlags() & Qt::FramelessWindowHint);
}

bool WantsDarkAppearance(const QWidget *widget)
{
    if (!widget)
        return false;
    if (IsInFramelessWindow(widget))
        return true;
    // Lightness runs from 0 to 255: 127 is dark, 128 is not.
    return widget->palette().color(QPalette::Window).lightness() < 128;
}
