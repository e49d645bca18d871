#pragma once

#include <QWidget>

// A bracket drawn down the right side of the adjustments panel's rows that belong to one
// filter: along the top, down the right edge with a gap at the middle for the bracket's
// control, and back along the bottom. The controls it joins may be its children.
class TLBracketView : public QWidget
{
    Q_OBJECT

public:
    explicit TLBracketView(QWidget *parent = nullptr);

    // The gap left in the right edge at the middle, in points.
    static double gapForHeight(double height) { return 9 + (height > 39 ? 10 : 9); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
