#pragma once

#include <QWidget>

// One row of the tasks panel. It paints its own background and, unless it is the bottom row,
// a hairline along its bottom edge that separates it from the row below.
class TLTaskView : public QWidget
{
    Q_OBJECT

public:
    explicit TLTaskView(QWidget *parent = nullptr);

    // The bottom row of its document view: it has no row below to separate from.
    bool isBottomRow() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
