/*
 * Works out scroll bar thickness from the current style's extent, scaled down for the smaller
 * control sizes.
 */
#include "Tessellaray/Source/Core/TLScroller.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

int TLScroller::visibleSizeForControlSize(ControlSize size)
{
    const int regular = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Small and mini scrollers are 11 where regular ones are 15.
    return size == ControlSize::Regular ? regular : int(std::lround(regular * 11.0 / 15.0));
}

int TLScroller::visibleSize(const QScrollBar &scroller)
{
    const bool small = scroller.testAttribute(Qt::WA_MacSmallSize);
    const bool mini = scroller.testAttribute(Qt::WA_MacMiniSize);
    // Mini wins when both attributes are set; either gives the same size, for example 12 where a
    // regular bar is 17.
    return visibleSizeForControlSize(mini ? ControlSize::Mini : small ? ControlSize::Small : ControlSize::Regular);
}
