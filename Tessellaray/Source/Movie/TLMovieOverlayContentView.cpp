/*
 * Paints the dark plate behind the floating controls; each paint fills the widget's present
 * bounds, so the shape follows a resize.
 */
#include "Tessellaray/Source/Movie/TLMovieOverlayContentView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Tessellaray/Source/Core/TLBezierPath.h"

#include <QPainter>

TLMovieOverlayContentView::TLMovieOverlayContentView(QWidget *parent) : QWidget(parent)
{
    // Lets the corners outside the rounded shape show what lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

TLMovieOverlayContentView::~TLMovieOverlayContentView() = default;

void TLMovieOverlayContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    platform::GraphicsContext context(painter, height());
    TLBezierPath::fillDarkGlossyRoundRectInRect(context, platform::Rect(0, 0, width(), height()));
}
