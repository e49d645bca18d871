#pragma once

#include <QWidget>

// The divider beside search results: a dark and a light vertical line. Dragging it moves the
// window.
class TLSearchResultsView : public QWidget
{
    Q_OBJECT

public:
    explicit TLSearchResultsView(QWidget *parent = nullptr);

    bool isOpaque() const { return false; }
    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
