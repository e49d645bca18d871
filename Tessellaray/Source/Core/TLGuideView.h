#pragma once

#include <QColor>
#include <QWidget>

// A speech-bubble guide: a pill in `color`, with a pointer up near its right end (tail 1) or
// down near its left end (tail 2). Nothing is drawn until a colour is set.
class TLGuideView : public QWidget
{
    Q_OBJECT

public:
    enum Tail { NoTail = 0, TailUp = 1, TailDown = 2 };

    explicit TLGuideView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qint32 tail() const { return m_tail; }
    void setTail(qint32 tail);

    // The pill, in the view's (y-down) coordinates.
    QRectF bubbleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    qint32 m_tail = NoTail;
};
