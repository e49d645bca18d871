#pragma once

#include "Tessellaray/Source/Core/TLDocumentWindow.h"

class TLSlideshow;

// The slideshow's window: black, full screen while the show runs. Escape, from the window or
// handed over by a tool panel, asks the show to end; a resize lays the item out again.
class TLSlideshowWindow : public TLDocumentWindow
{
    Q_OBJECT

public:
    explicit TLSlideshowWindow(TLSlideshow *slideshow);
    ~TLSlideshowWindow() override;

    void cancelOperation(QObject *sender) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The show's keys, double clicks and swipes; everything else goes on as usual.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TLSlideshow *m_slideshow;
};
