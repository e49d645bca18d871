// The movie window's size and the movie's place in it: frames for a content size, zoom steps,
// fill screen, quarter turns and flips, and frames at a display aspect ratio.

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QLayout>
#include <QToolBar>
#include <QLoggingCategory>

#include <cmath>

// Turns a wanted movie size into a window frame or, in full screen, into a frame for the movie
// inside its view, and keeps the movie's turns and flips in step with both. Zoom commands become a
// size based on m_contentSize, which goes through setCurrentSize to windowFrameForContentSize and
// setWindowFrame, or to setMovieFrame in full screen. The current zoom is worked out from the size
// the view shows. m_transform holds the turns and flips and is passed on to the view and the
// document's thumbnail; a quarter turn also swaps the sides of m_contentSize. Still frames are
// fetched separately, straight from the asset.
Q_DECLARE_LOGGING_CATEGORY(lcMovieDocument)

using platform::Rect;
using platform::Size;

// MARK: The window's content

TLMovieController::Chrome TLMovieController::chrome() const
{
    if (!isWindowLoaded())
        return Chrome();
    // A window not yet shown has laid out no toolbar: its height is counted in.
    const QToolBar *bar = m_toolbar && m_toolbar->isVisible() ? m_toolbar->toolBarWidget() : nullptr;
    return TLWindowContentArea::chrome(window(), window()->centralWidget(), bar ? bar->sizeHint().height() : 0.0);
}

Rect TLMovieController::contentRectForFrameRect(const Rect &frame) const
{
    // Inverse of frameRectForContentRect, using the same chrome. Without a loaded window there are
    // no bars to take off, and both return the rectangle they were given.
    return isWindowLoaded() ? TLWindowContentArea::contentRectForFrameRect(window(), frame, chrome()) : frame;
}

Rect TLMovieController::frameRectForContentRect(const Rect &content) const
{
    return isWindowLoaded() ? TLWindowContentArea::frameRectForContentRect(window(), content, chrome()) : content;
}

Rect TLMovieController::contentRect() const
{
    return isWindowLoaded() ? contentRectForFrameRect(window()->frame()) : Rect();
}

Rect TLMovieController::availableContentSpace(const std::optional<platform::Screen> &screen) const
{
    const Rect space = TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(screen);
    if (!isWindowLoaded())
        return space;
    const Rect frame = window()->frame();
    // The window's present frame and the content rectangle inside it show how much of the screen's
    // space the bars take.
    return TLWindowContentArea::availableContentSpace(space, frame, contentRectForFrameRect(frame));
}

// The window must be loaded: its pointer is used without a test, and the callers here check
// isWindowLoaded first.
void TLMovieController::setWindowFrame(const Rect &frame)
{
    platform::Window *shown = window();
    shown->setFrame(frame, true);
    // A hidden window lays out its children only when it shows; the movie view needs its
    // size now, for the zoom it reports.
    if (!shown->isVisible()) {
        if (QWidget *content = shown->centralWidget()) {
            const Chrome bars = chrome();
            // The content fills what the top and bottom bars leave: in a window 680 high with 50
            // above and 30 below, it starts at 50 and is 600 high.
            content->setGeometry(0, int(bars.top), shown->width(), shown->height() - int(bars.top + bars.bottom));
            // A hidden widget gets no resize event, so its layout would keep the old sizes.
            if (QLayout *layout = content->layout()) {
                // QLayout::activate does its work only when the layout is marked as out of date,
                // so it is invalidated first.
                layout->invalidate();
                layout->activate();
            }
        }
    }
    // Comes last, when the view has its new size, and runs for visible and hidden windows alike.
    if (m_view)
        m_view->layoutMovie();
}

// MARK: Frames

Rect TLMovieController::windowFrameForContentSize(Size size) const
{
    if (!isWindowLoaded())
        return Rect();
    // In full screen the window keeps its frame whatever the size asked for; callers that want to
    // resize the movie there use setMovieFrame.
    if (fullscreen())
        return window()->frame();
    const std::optional<platform::Screen> screen = window()->screen();
    const Size available = availableContentSpace(screen).size;
    const Rect current = window()->frame();
    Rect content = contentRectForFrameRect(current);
    content.size = TLMovieGeometry::windowContentSize(size, available, movieControllerHeight());
    Rect frame = frameRectForContentRect(content);
    // The minimums are applied to the whole frame with its bars, and before pinning, so a window
    // widened or heightened here still keeps its top-left corner.
    frame.size.width = std::max(frame.size.width, TLMovieGeometry::minimumWidth);
    frame.size.height = std::max(frame.size.height, TLMovieGeometry::minimumHeight);
    // The window grows and shrinks from its top-left corner.
    frame = PinRectToTopLeft(frame, current);
    // Done last, because a frame that grows from a fixed corner can reach past the edge of the
    // screen.
    return TLDocumentController::sharedDocumentController()->nudgeFrame(frame, screen);
}

Rect TLMovieController::idealFrameForScreen(const std::optional<platform::Screen> &screen) const
{
    if (!isWindowLoaded())
        return Rect();
    const Size available = availableContentSpace(screen).size;
    const Rect current = window()->frame();
    Rect content = contentRectForFrameRect(current);
    // Starts from m_contentSize, not from the size now shown, so the present zoom has no
    // influence. The space is that of the screen passed in, which need not be the one the window
    // is on.
    content.size = TLMovieGeometry::idealContentSize(m_contentSize, hasVideo(), available, movieControllerHeight());
    const Rect frame = PinRectToTopLeft(frameRectForContentRect(content), current);
    return TLDocumentController::sharedDocumentController()->nudgeFrame(frame, screen);
}

Rect TLMovieController::fullscreenFrameForContentSize(Size size) const
{
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    Rect bounds;
    // The bounds start at 0, 0 because the movie's frame is placed in the view's own coordinates.
    // Outside full screen they stay empty, and the flag passed along tells the two cases apart.
    if (inFullScreen && m_view)
        bounds = Rect(0, 0, m_view->width(), m_view->height());
    return TLMovieGeometry::fullscreenFrame(size, bounds, inFullScreen);
}

void TLMovieController::setMovieFrame(Size size)
{
    if (m_view)
        m_view->setMovieFrame(fullscreenFrameForContentSize(size));
}

void TLMovieController::sizeWindowToContent()
{
    if (!isWindowLoaded())
        return;
    const platform::MovieAsset *shown = asset();
    Size size = shown ? TLMovie::size(*shown) : Size();
    // The asset reports its size unturned: 1920 by 1080 counts as 1080 by 1920 while the movie is
    // sideways.
    if (sideways())
        size = Size{size.height, size.width};
    // An unchanged size leaves the window alone, and with it a zoom chosen since. A size of 0 by 0
    // is let through, so a movie without a picture still gets its window sized although
    // m_contentSize is 0 by 0 as well.
    if (size == m_contentSize && (m_contentSize.width != 0 || m_contentSize.height != 0))
        return;
    m_contentSize = size;
    // The two sizes are equal here, but a later quarter turn swaps only m_contentSize.
    m_naturalContentSize = size;
    if (fullscreen())
        setMovieFrame(size);
    else
        setWindowFrame(windowFrameForContentSize(size));
}

// MARK: Zoom

Size TLMovieController::currentSize() const
{
    return m_view ? m_view->contentSize() : Size();
}

void TLMovieController::setCurrentSize(Size size)
{
    if (!isWindowLoaded())
        return;
    if (fullscreen())
        setMovieFrame(size);
    else
        setWindowFrame(windowFrameForContentSize(size));
}

float TLMovieController::currentZoom() const
{
    // Worked out afresh from the size on screen, so it also follows resizing by hand and any limit
    // put on the window.
    return TLMovieGeometry::currentZoom(currentSize(), m_contentSize, hasVideo());
}

void TLMovieController::setZoomPercent(float zoom)
{
    if (!hasVideo())
        return;
    // The zoom is a factor, with 1.0 as full size. It is applied to m_contentSize and not to the
    // shown size, so rounding does not build up over repeated steps.
    setCurrentSize(TLMovieGeometry::zoomedSize(m_contentSize, zoom));
}

void TLMovieController::makeBigger(QObject *)
{
    // The step starts from the zoom really shown: if the last one was cut short by the screen, the
    // next goes on from there.
    setZoomPercent(TLMovieGeometry::biggerZoom(currentZoom()));
}

void TLMovieController::makeSmaller(QObject *)
{
    setZoomPercent(TLMovieGeometry::smallerZoom(currentZoom()));
}

void TLMovieController::makeFullSize(QObject *)
{
    setZoomPercent(1.0f);
}

void TLMovieController::fillScreen(QObject *)
{
    if (!isWindowLoaded())
        return;
    Size available;
    // In full screen the space is the central widget's own size; otherwise it is what the screen
    // leaves for content.
    if (fullscreen() && window()->centralWidget())
        available = Size{double(window()->centralWidget()->width()), double(window()->centralWidget()->height())};
    else
        available = availableContentSpace(window()->screen()).size;
    setZoomPercent(TLMovieGeometry::fillScreenZoom(m_contentSize, available, movieControllerHeight()));
}

void TLMovieController::setZoom(QObject *sender)
{
    // The sender's tag is a percentage, so 200 gives a zoom of 2.0. Tag 0 is kept for the sheet
    // that asks for a number.
    const int tag = tagOfSender(sender);
    if (tag == 0)
        runSetZoomSheet();
    else
        setZoomPercent(float(tag) / 100.0f);
}

void TLMovieController::runSetZoomSheet()
{
    if (isWindowLoaded())
        TLZoomSheetController::zoomSheetController()->runForWindow(window(), this);
}

// MARK: Turns and flips

void TLMovieController::setTransform(const TLTransform &transform)
{
    // The window's frame and m_contentSize stay as they are here, unlike in the rotate methods.
    m_transform = transform;
    if (m_view)
        m_view->setTransform(m_transform);
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->setTransform(m_transform);
}

void TLMovieController::flipHorizontal(QObject *)
{
    // Across the screen's vertical axis: the picture's other axis while it is turned.
    if (sideways())
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    else
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    if (m_view)
        m_view->setTransform(m_transform);
    // The thumbnail is told the direction as seen on screen, without the exchange of axes made
    // above for m_transform.
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->flipHorizontal();
}

void TLMovieController::flipVertical(QObject *)
{
    if (sideways())
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    else
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    if (m_view)
        m_view->setTransform(m_transform);
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->flipVertical();
}

void TLMovieController::rotateLeft(QObject *)
{
    // The order matters in both rotate methods: m_transform turns first, but the view receives it
    // last, so rotateWindowFrameAndContents reads the shown size from a view that still has the
    // old transform.
    m_transform.rotateBy(-90);
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->rotateLeft();
    rotateWindowFrameAndContents();
    if (m_view)
        m_view->setTransform(m_transform);
}

void TLMovieController::rotateRight(QObject *)
{
    m_transform.rotateBy(90);
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->rotateRight();
    rotateWindowFrameAndContents();
    if (m_view)
        m_view->setTransform(m_transform);
}

void TLMovieController::removeTransformations(QObject *)
{
    // Resets m_transform and returns what it was, which is needed to know whether the sides must
    // be swapped back.
    const TLTransform previous = m_transform.removeTransformations();
    if (TLMovieDocument *shown = movieDocument(); shown && shown->thumbnail())
        shown->thumbnail()->setTransform(m_transform);
    // Only a sideways picture has its width and height exchanged; after a half turn or a flip the
    // frame already fits.
    if (previous.sideways())
        rotateWindowFrameAndContents();
    if (m_view)
        m_view->setTransform(m_transform);
}

void TLMovieController::rotateWindowFrameAndContents()
{
    // Read before anything is resized. With content of 1920 by 1080 shown at 960 by 540, the
    // content becomes 1080 by 1920 and the wanted size 540 by 960, so the zoom is 0.5 before and
    // after, unless the screen limits the new frame.
    const Size shownSize = currentSize();
    // Swapped ahead of the window test, so the content size follows the turn even when no window
    // is loaded.
    m_contentSize = Size{m_contentSize.height, m_contentSize.width};
    // The zoom on screen stays the same across the turn.
    const Size turned{shownSize.height, shownSize.width};
    if (!isWindowLoaded())
        return;
    if (fullscreen()) {
        setMovieFrame(turned);
        return;
    }
    const Rect frame = windowFrameForContentSize(turned);
    if (m_view)
        m_view->setSuspendLayout(true);
    // The view's layout is suspended while the window takes its new shape, because the view does
    // not have the new transform yet.
    window()->setFrame(frame, true);
    if (m_view) {
        m_view->setSuspendLayout(false);
        // Suspension has to end before this call, which sets the same frame again and finishes by
        // laying out the movie in the view.
        setWindowFrame(frame);
    }
}

// MARK: Frames at the display aspect ratio

QImage TLMovieController::frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &time)
{
    const platform::MovieAsset *shown = asset();
    if (!shown)
        return {};
    const Size size = TLMovieGeometry::frameImageSize(TLMovie::size(*shown), m_movieAspectRatioType);
    platform::Error error;
    // For type 0 an empty size is passed in place of the computed one; the other types ask for the
    // frame at the adjusted size.
    const platform::Bitmap frame = shown->frameImage(time, m_movieAspectRatioType == 0 ? Size() : size, &error);
    // The returned bitmap decides whether the fetch failed, and the error serves only for the log.
    // Callers get a null image for a failed frame just as for a missing asset.
    if (frame.isNull()) {
        if (!error.isNull())
            qCWarning(lcMovieDocument, "%s", qUtf8Printable(error.localizedDescription()));
        return {};
    }
    return frame.toImage();
}
