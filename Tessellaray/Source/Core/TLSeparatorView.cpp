/*
 * Fills a strip one unit high across the full width at height() / 2: row 4 in a view 9 high.
 */
#include "Tessellaray/Source/Core/TLSeparatorView.h"

#include <QPainter>

TLSeparatorView::TLSeparatorView(QWidget *parent) : QWidget(parent)
{
}

void TLSeparatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TLSeparatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, height() / 2, width(), 1), m_color);
}
