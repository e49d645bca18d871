/*
 * Paints a task row. The separator depends on the row's place at paint time, so moved rows need a
 * repaint.
 */
#include "Tessellaray/Source/Core/TLTaskView.h"

#include <QPainter>

TLTaskView::TLTaskView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taskView"));
}

bool TLTaskView::isBottomRow() const
{
    // Rows are stacked upwards from the document view's bottom edge.
    const QWidget *documentView = parentWidget();
    // QRect::bottom() is top + height - 1, hence the + 1: y 56, height 56 ends at 112.
    return !documentView || geometry().bottom() + 1 >= documentView->height();
}

void TLTaskView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (isBottomRow())
        return;
    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.1);
    painter.fillRect(QRect(0, height() - 1, width(), 1), separator);
}
