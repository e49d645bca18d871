/*
 * Draws a two-line divider and starts a window move when it is pressed.
 */
#include "Tessellaray/Source/Core/TLSearchResultsView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TLSearchResultsView::TLSearchResultsView(QWidget *parent) : QWidget(parent)
{
}

void TLSearchResultsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // 3 points clear at both ends; the light line first, the dark one at the left edge.
    const int top = 3;
    // At height 20 the lines cover rows 3 to 16, leaving 17 to 19 clear; below height 7 nothing is
    // drawn.
    const int bottom = height() - 4;
    if (bottom < top)
        return;
    painter.fillRect(QRect(2, top, 1, bottom - top + 1), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    painter.fillRect(QRect(0, top, 1, bottom - top + 1), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
}

void TLSearchResultsView::mousePressEvent(QMouseEvent *event)
{
    // startSystemMove() returns false where the platform does not support it, and the press then
    // goes to QWidget.
    if (event->button() == Qt::LeftButton && window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
