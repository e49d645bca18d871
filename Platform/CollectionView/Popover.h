#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

// A small frameless popup window beside an anchor, with an arrow pointing at it, holding one
// content widget. It closes on Escape and on a click outside it (popup windows take the
// mouse until they close), and reports closing once: willClose, then didClose. Where the window
// system draws no alpha, what lies around the rounded body and the arrow is filled with the
// anchor window's background.
//
// Main thread only.
class Popover : public QWidget
{
    Q_OBJECT

public:
    // The side of the anchor the popover opens on; it flips to the other side when the
    // screen has no room there.
    enum class Edge { Below, Above };

    static constexpr int arrowHeight = 10;
    static constexpr int arrowWidth = 20;
    static constexpr int cornerRadius = 8;

    explicit Popover(QWidget *parent = nullptr);
    ~Popover() override;

    QWidget *contentWidget() const { return m_content; }
    // Takes the widget over; the popover's size follows the content's size.
    void setContentWidget(QWidget *content);
    QSize contentSize() const;
    void setContentSize(QSize size);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Opens beside the rectangle `anchorRect` of the widget `anchor` (in its coordinates).
    void showRelativeToRect(const QRect &anchorRect, QWidget *anchor, Edge preferredEdge = Edge::Below);
    bool isShown() const { return m_shown; }
    Edge edge() const { return m_edge; }
    // Where the arrow's tip is, in the popover's coordinates.
    QPoint arrowTip() const { return m_arrowTip; }
    // Closes; `animate` fades out where the window system can.
    void close(bool animate = false);

Q_SIGNALS:
    void willClose();
    void didClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeContent();
    void finishClosing();

    QPointer<QWidget> m_content;
    QColor m_background;
    QColor m_surroundings;
    Edge m_edge = Edge::Below;
    QPoint m_arrowTip;
    bool m_shown = false;
};

} // namespace platform
