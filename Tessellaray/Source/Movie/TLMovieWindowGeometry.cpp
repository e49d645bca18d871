/*
 * Turns a wanted picture size into the frame of a movie window and applies it, for zooming,
 * quarter turns, aspect ratios, live resizes and toolbar changes. A picture size becomes a content
 * rectangle, then a window frame, which is held at its top-left corner and nudged on the screen;
 * in full screen only the movie layer inside the view changes. The shared state is
 * m_dimensions.content, the picture's size at zoom 1, against which every zoom is measured, so
 * code that reshapes it must read the shown size or zoom first. The window, view and thumbnail are
 * asked from the host on each call and may be null.
 */
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"

#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

using platform::Rect;
using platform::Size;

namespace {

TLDocumentController *documents()
{
    return TLDocumentController::sharedDocumentController();
}

} // namespace

TLMovieWindowGeometry::TLMovieWindowGeometry(Host &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

// Both sizes start out equal. Quarter turns and aspect ratios later change only the content size;
// the natural size stays as set here until the next call.
void TLMovieWindowGeometry::setNaturalSize(Size size)
{
    m_dimensions = Dimensions{size, size};
}

// MARK: The window's content

TLWindowContentArea::Chrome TLMovieWindowGeometry::chrome() const
{
    platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return {};
    // A window not yet shown has laid out no toolbar: its height is counted in.
    return TLWindowContentArea::chrome(shown, shown->centralWidget(), m_host.geometryToolbarHeight());
}

// Without a window there are no bars to take off, so the rectangle comes back unchanged;
// frameRectForContentRect() does the same the other way round.
Rect TLMovieWindowGeometry::contentRectForFrameRect(const Rect &frame) const
{
    const platform::Window *shown = m_host.geometryWindow();
    return shown ? TLWindowContentArea::contentRectForFrameRect(shown, frame, chrome()) : frame;
}

Rect TLMovieWindowGeometry::frameRectForContentRect(const Rect &content) const
{
    const platform::Window *shown = m_host.geometryWindow();
    return shown ? TLWindowContentArea::frameRectForContentRect(shown, content, chrome()) : content;
}

Rect TLMovieWindowGeometry::contentRect() const
{
    return hasWindow() ? contentRectForFrameRect(windowFrame()) : Rect();
}

// Before the window exists there is nothing to measure its bars by, so the screen's whole window
// space is answered.
Rect TLMovieWindowGeometry::availableContentSpace(const std::optional<platform::Screen> &screen) const
{
    const Rect space = documents()->availableWindowSpaceOnScreen(screen);
    if (!hasWindow())
        return space;
    const Rect frame = windowFrame();
    return TLWindowContentArea::availableContentSpace(space, frame, contentRectForFrameRect(frame));
}

// MARK: The window's frame

bool TLMovieWindowGeometry::hasWindow() const
{
    return m_host.geometryWindow() != nullptr;
}

bool TLMovieWindowGeometry::inFullScreen() const
{
    const platform::Window *shown = m_host.geometryWindow();
    return shown && shown->isInFullScreen();
}

Rect TLMovieWindowGeometry::windowFrame() const
{
    const platform::Window *shown = m_host.geometryWindow();
    return shown ? shown->frame() : Rect();
}

// Ends with a layout pass because currentSize() reads the size the view stored in its last one;
// without it, a zoom worked out right after this call would still be that of the old frame.
void TLMovieWindowGeometry::setWindowFrame(const Rect &frame)
{
    platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return;
    shown->setFrame(frame, true);
    // A hidden window lays out its children only when it shows; the movie view needs its
    // size now, for the zoom it reports.
    if (!shown->isVisible()) {
        if (QWidget *content = shown->centralWidget()) {
            const TLWindowContentArea::Chrome bars = chrome();
            // Widget coordinates run down from the top: with 52 points of bars above and none
            // below, a window 400 high gives a content widget at y 52 that is 348 high.
            content->setGeometry(0, int(bars.top), shown->width(), shown->height() - int(bars.top + bars.bottom));
            // A hidden widget gets no resize event, so its layout would keep the old sizes.
            if (QLayout *layout = content->layout()) {
                // activate() alone does nothing while the layout counts as up to date, so it is
                // invalidated first.
                layout->invalidate();
                layout->activate();
            }
        }
    }
    if (TLMovieView *view = m_host.geometryView())
        view->layoutMovie();
}

// Measures the view itself, not the movie layer, so the frame fits the room the picture has now.
// Without video or a view, a fixed small size takes its place.
Rect TLMovieWindowGeometry::frameForPicture() const
{
    const TLMovieView *view = m_host.geometryView();
    const Size picture = m_host.geometryHasVideo() && view ? Size{double(view->width()), double(view->height())}
                                                           : Size{TLMovieGeometry::minimumWidth, 44};
    return windowFrameForContentSize(picture);
}

void TLMovieWindowGeometry::setConstrainingSuspended(bool suspended)
{
    // The cast also gives null for a null window, so a missing window, or one that cannot be
    // constrained, is passed over.
    if (auto *constraining = dynamic_cast<TLScreenConstraining *>(m_host.geometryWindow()))
        constraining->setSuspendConstrainingToScreen(suspended);
}

// MARK: Frames

Rect TLMovieWindowGeometry::windowFrameForContentSize(Size size) const
{
    const platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return Rect();
    // A full-screen window keeps its frame whatever size is asked for; setCurrentSize() moves the
    // movie layer instead.
    if (inFullScreen())
        return shown->frame();
    const std::optional<platform::Screen> screen = shown->screen();
    const Size available = availableContentSpace(screen).size;
    const Rect current = shown->frame();
    Rect content = contentRectForFrameRect(current);
    content.size = TLMovieGeometry::windowContentSize(size, available, m_host.geometryBarHeight());
    Rect frame = frameRectForContentRect(content);
    // The minimums apply to the whole frame, bars included. They must come before the pinning: in
    // y-up coordinates a height raised afterwards would push the top edge up. For a window at y
    // 300 and 500 high, the top is at 800, so a new height of 400 needs y 400.
    frame.size.width = std::max(frame.size.width, TLMovieGeometry::minimumWidth);
    frame.size.height = std::max(frame.size.height, TLMovieGeometry::minimumHeight);
    // The window grows and shrinks from its top-left corner.
    frame = PinRectToTopLeft(frame, current);
    // Nudging comes last, since a frame that has grown from its top-left corner may reach beyond
    // the screen's window space.
    return documents()->nudgeFrame(frame, screen);
}

// Starts from the picture's size at zoom 1, not from the size shown now, and measures the room on
// the given screen, which need not be the one the window is on.
Rect TLMovieWindowGeometry::idealFrameForScreen(const std::optional<platform::Screen> &screen) const
{
    if (!hasWindow())
        return Rect();
    const Size available = availableContentSpace(screen).size;
    const Rect current = windowFrame();
    Rect content = contentRectForFrameRect(current);
    content.size = TLMovieGeometry::idealContentSize(m_dimensions.content, m_host.geometryHasVideo(), available,
                                                     m_host.geometryBarHeight());
    const Rect frame = PinRectToTopLeft(frameRectForContentRect(content), current);
    return documents()->nudgeFrame(frame, screen);
}

// The bounds stay empty outside full screen or without a view. In full screen they are the view's
// own area, so the result is in view coordinates.
Rect TLMovieWindowGeometry::fullscreenFrameForContentSize(Size size) const
{
    const bool fullScreen = inFullScreen();
    Rect bounds;
    if (const TLMovieView *view = m_host.geometryView(); fullScreen && view)
        bounds = Rect(0, 0, view->width(), view->height());
    return TLMovieGeometry::fullscreenFrame(size, bounds, fullScreen);
}

void TLMovieWindowGeometry::setMovieFrame(Size size)
{
    if (TLMovieView *view = m_host.geometryView())
        view->setMovieFrame(fullscreenFrameForContentSize(size));
}

void TLMovieWindowGeometry::sizeWindowToMovie(Size movieSize)
{
    if (!hasWindow())
        return;
    // A movie of 1920 by 1080 lying on its side is shown as 1080 by 1920, so the sides are swapped
    // before the comparison with the content size, which is stored as turned.
    const Size size = sideways() ? Size{movieSize.height, movieSize.width} : movieSize;
    const Size &content = m_dimensions.content;
    // An unchanged size leaves the window as the user sized it. Zero by zero is excepted: it
    // equals the initial content of a movie without a picture size, and the window must still be
    // sized once for it.
    if (size == content && (content.width != 0 || content.height != 0))
        return;
    setNaturalSize(size);
    setCurrentSize(size);
}

// MARK: Zoom

Size TLMovieWindowGeometry::currentSize() const
{
    const TLMovieView *view = m_host.geometryView();
    return view ? view->contentSize() : Size();
}

// In full screen the window frame stays put and only the movie layer is resized; otherwise the
// window is fitted around the new size and the layer follows in the layout pass.
void TLMovieWindowGeometry::setCurrentSize(Size size)
{
    if (!hasWindow())
        return;
    if (inFullScreen())
        setMovieFrame(size);
    else
        setWindowFrame(windowFrameForContentSize(size));
}

float TLMovieWindowGeometry::currentZoom() const
{
    return TLMovieGeometry::currentZoom(currentSize(), m_dimensions.content, m_host.geometryHasVideo());
}

// The argument is a factor, not a percentage: 1.0 is full size and 0.5 is half. It applies to the
// content size, not to the size shown now, so repeated calls do not add up.
void TLMovieWindowGeometry::setZoomPercent(float zoom)
{
    if (!m_host.geometryHasVideo())
        return;
    setCurrentSize(TLMovieGeometry::zoomedSize(m_dimensions.content, zoom));
}

void TLMovieWindowGeometry::makeBigger(QObject *)
{
    // The step is taken from the zoom on screen, so it also works from the in-between zoom left by
    // a resize by hand.
    setZoomPercent(TLMovieGeometry::biggerZoom(currentZoom()));
}

void TLMovieWindowGeometry::makeSmaller(QObject *)
{
    setZoomPercent(TLMovieGeometry::smallerZoom(currentZoom()));
}

void TLMovieWindowGeometry::makeFullSize(QObject *)
{
    setZoomPercent(1.0f);
}

void TLMovieWindowGeometry::fillScreen(QObject *)
{
    platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return;
    // In full screen the room is the content widget's own size; in a window it is what the screen
    // leaves once the window's bars are accounted for.
    Size available;
    if (const QWidget *content = shown->centralWidget(); inFullScreen() && content)
        available = Size{double(content->width()), double(content->height())};
    else
        available = availableContentSpace(shown->screen()).size;
    setZoomPercent(TLMovieGeometry::fillScreenZoom(m_dimensions.content, available, m_host.geometryBarHeight()));
}

void TLMovieWindowGeometry::setZoom(QObject *sender)
{
    // The menu item's tag carries the percentage: 200 gives the factor 2.0, while 0 asks for the
    // sheet.
    const int tag = TLDocumentWindowController::tagOfSender(sender);
    if (tag == 0)
        runSetZoomSheet();
    else
        setZoomPercent(float(tag) / 100.0f);
}

void TLMovieWindowGeometry::runSetZoomSheet()
{
    if (platform::Window *shown = m_host.geometryWindow())
        TLZoomSheetController::zoomSheetController()->runForWindow(shown, this);
}

// MARK: Turns and flips

void TLMovieWindowGeometry::showTransform()
{
    if (TLMovieView *view = m_host.geometryView())
        view->setTransform(m_transform);
}

// Changes only how the picture and the thumbnail are drawn. Unlike the rotate commands it neither
// swaps the content size nor resizes the window, so sizeWindowToMovie() has to come after it to
// take a quarter turn into account.
void TLMovieWindowGeometry::setTransform(const TLTransform &transform)
{
    m_transform = transform;
    showTransform();
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->setTransform(m_transform);
}

void TLMovieWindowGeometry::flipHorizontal(QObject *)
{
    // Across the screen's vertical axis: the picture's other axis while it is turned.
    if (sideways())
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    else
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    showTransform();
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->flipHorizontal();
}

void TLMovieWindowGeometry::flipVertical(QObject *)
{
    // On a picture lying on its side, its own left-to-right axis runs up the screen, so a
    // top-to-bottom flip toggles the horizontal flag.
    if (sideways())
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    else
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    showTransform();
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->flipVertical();
}

void TLMovieWindowGeometry::rotateLeft(QObject *)
{
    m_transform.rotateBy(-90);
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->rotateLeft();
    // Swaps the sides and reshapes the window first; the view is given the new transform only once
    // its room has the turned shape.
    rotateWindowFrameAndContents();
    showTransform();
}

void TLMovieWindowGeometry::rotateRight(QObject *)
{
    m_transform.rotateBy(90);
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->rotateRight();
    rotateWindowFrameAndContents();
    showTransform();
}

void TLMovieWindowGeometry::removeTransformations(QObject *)
{
    const TLTransform previous = m_transform.removeTransformations();
    if (TLThumbnail *thumbnail = m_host.geometryThumbnail())
        thumbnail->setTransform(m_transform);
    // Only a picture that lay on its side changes shape here; after a half turn or a flip the
    // window can stay as it is. The earlier transform has to be asked, because m_transform is
    // already reset.
    if (previous.sideways())
        rotateWindowFrameAndContents();
    showTransform();
}

void TLMovieWindowGeometry::rotateWindowFrameAndContents()
{
    // Read before anything is resized. A 640 by 360 movie shown at 1280 by 720 gets the content
    // size 360 by 640 and is shown at 720 by 1280, zoom 2 both times. The content size is swapped
    // even without a window, so it keeps in step with the transform.
    const Size shownSize = currentSize();
    Size &content = m_dimensions.content;
    content = Size{content.height, content.width};
    // The zoom on screen stays the same across the turn.
    const Size turned{shownSize.height, shownSize.width};
    platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return;
    if (inFullScreen()) {
        setMovieFrame(turned);
        return;
    }
    const Rect frame = windowFrameForContentSize(turned);
    TLMovieView *view = m_host.geometryView();
    if (view)
        view->setSuspendLayout(true);
    // With layout suspended, the resize this causes does not make the view fit the picture halfway
    // through the turn.
    shown->setFrame(frame, true);
    if (view) {
        view->setSuspendLayout(false);
        // Sets the same frame again for what the plain setFrame() left undone: sizing the children
        // of a hidden window, and the layout pass skipped during the suspension.
        setWindowFrame(frame);
    }
}

// MARK: Aspect ratio

void TLMovieWindowGeometry::setMovieAspectRatioType(int type)
{
    if (type == m_movieAspectRatioType)
        return;
    // Must be read before the content size changes, since it is measured against it. At zoom 2, a
    // content size of 640 by 480 with the factor 0.5625 becomes 640 by 360 and is then shown at
    // 1280 by 720. On its side, a width of 360 gives a height of 360 / 0.5625 = 640.
    const float zoom = currentZoom();
    // The factor is height over width; for tag 0 the movie's own shape comes back.
    // No tag of the table is square: the factor 1 of any other tag leaves the shape alone.
    const double factor = TLMovieGeometry::aspectRatioFactor(type);
    if (type != 0 && factor == 1.0)
        return;
    Size &content = m_dimensions.content;
    if (type == 0) {
        content = m_dimensions.natural;
    } else if (content.width > 0) {
        // A quarter turn shows the picture's height across.
        content.height = content.width * (sideways() ? 1.0 / factor : factor);
    }
    // Stored only after the early returns, so a refused tag leaves the old type in place. The
    // signal goes last, when shape and window are settled, and is sent even without video, where
    // setZoomPercent() does nothing.
    m_movieAspectRatioType = type;
    setZoomPercent(zoom);
    Q_EMIT aspectRatioChanged();
}

// MARK: Live resizes and the toolbar

void TLMovieWindowGeometry::windowWillStartLiveResize(const platform::Point &mouse)
{
    if (!hasWindow())
        return;
    // Decides once, for the whole drag, which side leads. For a frame from y 100 to 500 the band
    // runs from 115 to 485: a drag begun at y 300 must be on a side edge, so the width leads; one
    // begun at 105, on the bottom edge or a corner, lets the height lead.
    const Rect band = windowFrame().insetBy(0, 15);
    m_resizePrefersWidth = mouse.y > band.minY() && mouse.y < band.maxY();
}

// Only answers a size and moves nothing. The proposed frame is reduced to its content, the picture
// is shaped within that, and then the controls bar and the window's bars are added back.
Size TLMovieWindowGeometry::windowWillResize(Size proposedFrameSize) const
{
    const platform::Window *shown = m_host.geometryWindow();
    if (!shown)
        return proposedFrameSize;
    const Rect current = shown->frame();
    if (inFullScreen())
        return current.size;
    Rect content = contentRectForFrameRect(Rect(current.origin, proposedFrameSize));
    const double controls = m_host.geometryBarHeight();
    const bool video = m_host.geometryHasVideo();
    const Size movieSize =
        TLMovieGeometry::liveResizeMovieSize(content.size, m_dimensions.content, video, m_resizePrefersWidth,
                                             availableContentSpace(shown->screen()).size, controls);
    content.size = Size{movieSize.width, movieSize.height + controls};
    const Rect frame = frameRectForContentRect(content);
    const Size size{std::max(TLMovieGeometry::minimumWidth, frame.size.width), frame.size.height};
    // Shaping by the picture's ratio can leave fractions, so sizes with video are rounded; without
    // video the size goes back as it is.
    return video ? RoundSize(size) : size;
}

void TLMovieWindowGeometry::windowDidEndLiveResize()
{
    const platform::Window *shown = m_host.geometryWindow();
    if (!shown || inFullScreen())
        return;
    const Rect current = shown->frame();
    // Runs the final size through the same shaping as during the drag, with the leading side still
    // remembered, so the window ends in the picture's shape even if it was left at another size.
    const Size shaped = windowWillResize(current.size);
    Rect frame = PinRectToTopLeft(Rect(current.origin, shaped), current);
    frame = documents()->nudgeFrame(frame, shown->screen());
    if (frame != current)
        setWindowFrame(frame);
}

void TLMovieWindowGeometry::toolbarBoundsChanged(bool windowFrameChanged)
{
    // When the toolbar moved the window's edges itself the picture kept its room. In full screen
    // the toolbar only folds away over the picture; on the way out the window still has the
    // screen's size until its own frame comes back.
    const platform::Window *shown = m_host.geometryWindow();
    if (windowFrameChanged || !shown || inFullScreen() || shown->isLeavingFullScreen())
        return;
    // The content area took or gave the toolbar's height: the width follows the picture's shape.
    Rect content = contentRect();
    const double controls = m_host.geometryBarHeight();
    const Size &size = m_dimensions.content;
    // A content size with a zero side has no shape to follow; the ratio 0 then selects the minimum
    // width.
    const float ratio = size.width > 0 && size.height > 0 ? float(size.width / size.height) : 0.0f;
    // The controls bar is no part of the picture, so it comes off first: a content height of 444
    // with a bar of 44 and the ratio 1.5 gives a width of 600.
    content.size.width = ratio > 0.0f ? (content.size.height - controls) * double(ratio) : TLMovieGeometry::minimumWidth;
    const Rect current = shown->frame();
    Rect frame = PinRectToTopLeft(frameRectForContentRect(content), current);
    frame = documents()->nudgeFrame(frame, shown->screen());
    if (frame != current)
        setWindowFrame(frame);
}
