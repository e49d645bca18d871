#pragma once

class QScrollBar;

// The room a scroll bar takes, for views that work out the space left for their content.
class TLScroller
{
public:
    enum class ControlSize { Regular, Small, Mini };

    static int visibleSizeForControlSize(ControlSize size);
    // For the scroll bar's own control size (Qt::WA_MacSmallSize or Qt::WA_MacMiniSize).
    static int visibleSize(const QScrollBar &scroller);
};
