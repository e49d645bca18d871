#include "Tessellaray/Source/Core/TLCenteredView.h"

#include <QEvent>
#include <QScrollArea>

TLCenteredView::TLCenteredView(QWidget *parent) : QWidget(parent)
{
}

TLCenteredView::~TLCenteredView() = default;

TLCenteredView *TLCenteredView::replaceContentViewInScrollView(QScrollArea *scrollView)
{
    if (!scrollView)
        return nullptr;
    QWidget *document = scrollView->takeWidget();
    auto *centered = new TLCenteredView;
    centered->setAutoFillBackground(false);
    if (document)
        centered->setDocumentView(document);
    // Resizable: the area keeps the centred view at least as large as its viewport, and never
    // smaller than the minimum size hint, which is the document's size.
    scrollView->setWidgetResizable(true);
    scrollView->setWidget(centered);
    return centered;
}

void TLCenteredView::setDocumentView(QWidget *view)
{
    if (view == m_documentView)
        return;
    if (m_documentView) {
        m_documentView->removeEventFilter(this);
        m_documentView->setParent(nullptr);
    }
    m_documentView = view;
    if (view) {
        view->setParent(this);
        view->installEventFilter(this);
        view->show();
    }
    documentFrameChanged();
}

QSize TLCenteredView::minimumSizeHint() const
{
    return m_documentView ? m_documentView->size() : QSize(0, 0);
}

QSize TLCenteredView::sizeHint() const
{
    return minimumSizeHint();
}

bool TLCenteredView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_documentView && event->type() == QEvent::Resize)
        documentFrameChanged();
    return QWidget::eventFilter(watched, event);
}

void TLCenteredView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    recenter();
}

void TLCenteredView::documentFrameChanged()
{
    updateGeometry();
    // The scroll area only looks at the hint when it lays itself out; a document that grew or
    // shrank must change the scrollable extent now.
    if (QWidget *visible = parentWidget())
        resize(visible->size().expandedTo(minimumSizeHint()));
    recenter();
}

void TLCenteredView::recenter()
{
    if (!m_documentView)
        return;
    const QSize document = m_documentView->size();
    m_documentView->move(qMax(0, (width() - document.width()) / 2), qMax(0, (height() - document.height()) / 2));
}
