/*
 * Paints the preview by handing the dirty area of a repaint, turned into y-up coordinates, to the
 * controller's drawing; without a controller nothing is drawn.
 */
#include "Tessellaray/Source/Movie/TLMovieContactSheetView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"

#include <QPaintEvent>
#include <QPainter>

TLMovieContactSheetView::TLMovieContactSheetView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLMovieContactSheetView::paintEvent(QPaintEvent *event)
{
    if (!m_controller)
        return;
    QPainter painter(this);
    platform::GraphicsContext context(painter, height());
    // In a view 400 high, a dirty y of 10 and height of 50 give a clip y of 340.
    const QRect dirty = event->rect();
    // The dirty rectangle in the sheet's y-up terms.
    const platform::Rect clip(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height());
    m_controller->drawClippedToRect(context, clip);
}
