/*
 * Hands the window's input on to the show it was made for, through a pointer that every handler
 * checks before using. Escape and resizes reach the show only under conditions on the window or on
 * the show's state. A key the show declines and every double click go on to the base class,
 * whereas a wheel event ends here as long as there is a show.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowWindow.h"

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

TLSlideshowWindow::TLSlideshowWindow(TLSlideshow *slideshow) : m_slideshow(slideshow)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setExcludedFromWindowsMenu(true);
}

TLSlideshowWindow::~TLSlideshowWindow() = default;

void TLSlideshowWindow::cancelOperation(QObject *sender)
{
    if (isOnActiveSpace() && m_slideshow)
        m_slideshow->cancel(sender);
}

void TLSlideshowWindow::resizeEvent(QResizeEvent *event)
{
    TLDocumentWindow::resizeEvent(event);
    // Laying out needs a show whose preparation is done and which is not ending; outside that span
    // a resize only reaches the base class.
    if (m_slideshow && m_slideshow->finishedPrep() && !m_slideshow->isEnding())
        m_slideshow->refreshLayout();
}

void TLSlideshowWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_slideshow && m_slideshow->keyDown(event)) {
        event->accept();
        return;
    }
    TLDocumentWindow::keyPressEvent(event);
}

void TLSlideshowWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_slideshow && event->button() == Qt::LeftButton)
        m_slideshow->doubleClick();
    TLDocumentWindow::mouseDoubleClickEvent(event);
}

void TLSlideshowWindow::wheelEvent(QWheelEvent *event)
{
    if (!m_slideshow) {
        TLDocumentWindow::wheelEvent(event);
        return;
    }
    m_slideshow->scrollWheel(event);
    event->accept();
}
