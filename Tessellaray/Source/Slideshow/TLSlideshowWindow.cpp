#include "Tessellaray/Source/Slideshow/TLSlideshowWindow.h"

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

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
    if (m_slideshow && m_slideshow->finishedPrep() && !m_slideshow->isEnding())
        m_slideshow->refreshLayout();
}
