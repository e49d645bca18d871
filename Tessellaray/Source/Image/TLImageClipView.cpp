/*
 * Scrolls and centres a document view inside a scroll area. Changes of position end in
 * scrollToPoint(), which constrains the wanted point, moves the document view, brings the scroll
 * bars into line and emits boundsChanged(). Requests come from the scroll bars, from
 * drag-scrolling and from resizes, which the event filter catches for both the document view and
 * the clip view. Since writing to the bars makes them signal back, m_syncingScrollBars cuts that
 * loop.
 */
#include "Tessellaray/Source/Image/TLImageClipView.h"

#include "Tessellaray/Source/Image/TLImageView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TLImageClipView::TLImageClipView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

TLImageClipView::~TLImageClipView() = default;

TLImageClipView *TLImageClipView::replaceClipViewInScrollView(QScrollArea *scrollView)
{
    if (!scrollView)
        return nullptr;
    // Taken out before setViewport(), which deletes the old viewport together with its children;
    // the document view would go with it.
    QWidget *document = scrollView->takeWidget();
    auto *clip = new TLImageClipView;
    if (document)
        clip->resize(document->size());
    scrollView->setViewport(clip);
    // The scroll area takes its viewport's resize events through an event filter and keeps
    // them from the viewport; a filter installed after it runs first.
    clip->installEventFilter(clip);
    clip->setDocumentView(document);
    for (QScrollBar *bar : {scrollView->horizontalScrollBar(), scrollView->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, clip, &TLImageClipView::scrollBarMoved);
    return clip;
}

QScrollArea *TLImageClipView::scrollView() const
{
    return qobject_cast<QScrollArea *>(parentWidget());
}

void TLImageClipView::setDocumentView(QWidget *view)
{
    if (m_documentView == view)
        return;
    if (m_documentView)
        m_documentView->removeEventFilter(this);
    m_documentView = view;
    if (view) {
        view->setParent(this);
        view->installEventFilter(this);
        view->show();
    }
    viewFrameChanged();
}

platform::Rect TLImageClipView::documentFrame() const
{
    if (!m_documentView)
        return platform::Rect();
    if (auto *imageView = qobject_cast<TLImageView *>(m_documentView.data()))
        return imageView->frame();
    return platform::Rect(0, 0, m_documentView->width(), m_documentView->height());
}

platform::Rect TLImageClipView::documentVisibleRect() const
{
    const platform::Rect document = documentFrame();
    return bounds().intersection(platform::Rect(0, 0, document.size.width, document.size.height));
}

platform::Point TLImageClipView::constrainScrollPoint(platform::Point point) const
{
    const platform::Rect d = documentFrame();
    const platform::Rect v = frame();
    // With a document side of 1000 and a clip side of 400 the room is 600, so 700 becomes 600 and
    // -20 becomes 0. With 300 in 401 the room is -101 and any point gives -50.5, rounded to -51:
    // the negative origin shifts the document 51 points inwards.
    auto constrain = [](double p, double documentSide, double clipSide) {
        const double room = static_cast<float>(documentSide - clipSide);
        const double value = documentSide > clipSide ? std::clamp(p, 0.0, room) : room * 0.5;
        return std::round(value);
    };
    return platform::Point{constrain(point.x, d.size.width, v.size.width),
                           constrain(point.y, d.size.height, v.size.height)};
}

void TLImageClipView::scrollToPoint(platform::Point point)
{
    // Constraining yields whole numbers, so the casts below lose nothing. The origin must be set
    // before syncScrollBars(), which copies it to the bars.
    m_origin = constrainScrollPoint(point);
    if (m_documentView)
        m_documentView->move(static_cast<int>(-m_origin.x), static_cast<int>(-m_origin.y));
    syncScrollBars();
    if (QScrollArea *area = scrollView())
        area->update();
    Q_EMIT boundsChanged();
}

bool TLImageClipView::autoscroll(platform::Point point)
{
    // On a side of 200, 230 gives 30, -5 gives -5, and anything from 0 to 200 gives 0. At the
    // document's edge the origin stays put, so the answer is false although the pointer is
    // outside.
    auto beyond = [](double p, int side) { return p < 0 ? p : (p > side ? p - side : 0.0); };
    const double dx = beyond(point.x, width());
    const double dy = beyond(point.y, height());
    if (dx == 0 && dy == 0)
        return false;
    const platform::Point before = m_origin;
    scrollToPoint({m_origin.x + dx, m_origin.y + dy});
    return m_origin != before;
}

void TLImageClipView::recenter()
{
    // Keeps the scroll position in a direction where the document is larger, and centres it
    // (half the free room, rounded) where it is not: both are what constraining gives.
    scrollToPoint(m_origin);
}

void TLImageClipView::viewFrameChanged()
{
    recenter();
}

void TLImageClipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    frameDidChange();
}

void TLImageClipView::frameDidChange()
{
    // The image view is fitted first because its new size decides the range and the centring. The
    // call to recenter() is still needed when that size stays the same and no resize event
    // follows.
    if (auto *imageView = qobject_cast<TLImageView *>(m_documentView.data()))
        imageView->sizeViewToEnclosingClipView();
    recenter();
}

bool TLImageClipView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_documentView && event->type() == QEvent::Resize)
        viewFrameChanged();
    else if (watched == this && event->type() == QEvent::Resize)
        frameDidChange();
    return QWidget::eventFilter(watched, event);
}

void TLImageClipView::syncScrollBars()
{
    QScrollArea *scrollArea = scrollView();
    if (!scrollArea || m_syncingScrollBars)
        return;
    // Setting a range or value emits valueChanged, and scrollBarMoved() would then scroll to one
    // new and one old position. A bar that appears or goes also resizes the clip, which leads back
    // here.
    m_syncingScrollBars = true;
    const platform::Rect d = documentFrame();
    // The scroll area shows a bar while its range is not empty. Measured against the clip
    // alone, bars once shown would keep themselves: they narrow the clip, so a picture that
    // fits the area without them still seems too large. A side needs a bar only when the
    // picture is larger than the area left by the bars that are needed.
    const QSize area = scrollArea->contentsRect().size();
    const int barWidth = scrollArea->verticalScrollBar()->sizeHint().width();
    const int barHeight = scrollArea->horizontalScrollBar()->sizeHint().height();
    const double documentWidth = std::ceil(d.size.width);
    const double documentHeight = std::ceil(d.size.height);
    bool needsHorizontal = documentWidth > area.width();
    bool needsVertical = documentHeight > area.height();
    // A bar takes room from the other direction: in an area of 500 × 400 with bars 15 thick, a 600
    // × 390 picture needs the horizontal bar, which leaves 385, so it needs the vertical one too.
    if (needsHorizontal && !needsVertical)
        needsVertical = documentHeight > area.height() - barHeight;
    if (needsVertical && !needsHorizontal)
        needsHorizontal = documentWidth > area.width() - barWidth;
    auto sync = [](QScrollBar *bar, bool needed, double documentSide, int clipSide, double position) {
        const int room = needed ? std::max(0, static_cast<int>(std::ceil(documentSide)) - clipSide) : 0;
        bar->setRange(0, room);
        bar->setPageStep(std::max(1, clipSide));
        bar->setSingleStep(std::max(1, clipSide / 20));
        bar->setValue(static_cast<int>(std::clamp(position, 0.0, double(room))));
    };
    sync(scrollArea->horizontalScrollBar(), needsHorizontal, d.size.width, width(), m_origin.x);
    sync(scrollArea->verticalScrollBar(), needsVertical, d.size.height, height(), m_origin.y);
    m_syncingScrollBars = false;
}

void TLImageClipView::scrollBarMoved()
{
    QScrollArea *area = scrollView();
    if (!area || m_syncingScrollBars)
        return;
    // Both bars are read whichever moved. In a centred direction the bar stands at 0, which
    // constraining turns back into the centred origin.
    scrollToPoint({double(area->horizontalScrollBar()->value()), double(area->verticalScrollBar()->value())});
}
