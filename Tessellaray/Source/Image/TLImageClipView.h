#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

// The viewport of an image window's scroll area. A document view smaller than the visible
// area stays centred in that direction; a larger one scrolls, clamped to its edges, at whole
// points. When its own size changes it first asks an image view to fit itself to it.
//
// Its coordinates are flipped, as Qt's are: y grows downwards from the top. The bounds'
// origin is the scroll position, the point of the document view shown at the top-left (it
// goes negative while the document is centred). The clip view places the document view and
// keeps the scroll area's scroll bars in step; the scroll bars and the wheel scroll through it.
class TLImageClipView : public QWidget
{
    Q_OBJECT

public:
    explicit TLImageClipView(QWidget *parent = nullptr);
    ~TLImageClipView() override;

    // Makes a clip view the scroll area's viewport and moves the area's widget (its document
    // view, when it has one) into it.
    static TLImageClipView *replaceClipViewInScrollView(QScrollArea *scrollView);

    QWidget *documentView() const { return m_documentView; }
    void setDocumentView(QWidget *view);
    QScrollArea *scrollView() const;

    platform::Rect frame() const { return platform::Rect(x(), y(), width(), height()); }
    platform::Rect bounds() const { return platform::Rect(m_origin, {double(width()), double(height())}); }
    // The part of the document view that shows, in these (flipped) coordinates.
    platform::Rect documentVisibleRect() const;

    platform::Point constrainScrollPoint(platform::Point point) const;
    // Scrolls to the point, kept in range: a position past the edges would show nothing.
    void scrollToPoint(platform::Point point);

    // Drag-scrolling: for a pointer outside the visible area (in this view's own coordinates,
    // y down from its top-left corner) scrolls towards it by how far outside it is. Answers
    // whether the scroll position changed.
    bool autoscroll(platform::Point point);

    // Re-centres after the document view's frame changed (it is not resized here).
    void viewFrameChanged();

Q_SIGNALS:
    void boundsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    platform::Rect documentFrame() const;
    void frameDidChange();
    void recenter();
    void syncScrollBars();
    void scrollBarMoved();

    QPointer<QWidget> m_documentView;
    platform::Point m_origin;
    bool m_syncingScrollBars = false;
};
