#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Core/TLWindowContentArea.h"
#include "Tessellaray/Source/Image/TLZooming.h"
#include "Tessellaray/Source/Movie/TLMovieWindowFrame.h"

#include <QObject>

#include <optional>

class QObject;
class TLMovieView;
class TLThumbnail;

namespace platform {
class Window;
}

// The size of one movie window and the movie's place in it: the picture's dimensions, the
// frames for a content size (the movie area with the controls bar under it; the menu bar and the
// toolbar count as decoration), zoom steps, Actual Size and fill screen, quarter turns and flips,
// the display aspect ratio, and what a live resize or a toolbar change keeps (the picture's
// shape, the top-left corner).
//
// It reaches the window, its movie view and the document's picture only through its host; the
// window may not be made yet, and then every frame is empty and every command does nothing.
// Frames are y-up screen coordinates. Main thread only.
class TLMovieWindowGeometry : public QObject, public Zooming, public TLMovieWindowFrame
{
    Q_OBJECT

public:
    // What the geometry asks of the window it sizes.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The window once made, else null; the movie view in it, null until then.
        virtual platform::Window *geometryWindow() const = 0;
        virtual TLMovieView *geometryView() const = 0;
        virtual bool geometryHasVideo() const = 0;
        // The controls bar's height as it now shows: 0 while hidden.
        virtual double geometryBarHeight() const = 0;
        // The toolbar's height while it shows, else 0.
        virtual double geometryToolbarHeight() const = 0;
        // The document's picture, which follows the turns and flips; null without one.
        virtual TLThumbnail *geometryThumbnail() const = 0;
    };

    // The picture's sizes at 100 %: as the movie gives it, and as the window shows it after the
    // display aspect ratio and a quarter turn.
    struct Dimensions
    {
        platform::Size natural;
        platform::Size content;
        bool operator==(const Dimensions &) const = default;
    };

    explicit TLMovieWindowGeometry(Host &host, QObject *parent = nullptr);

    const Dimensions &dimensions() const { return m_dimensions; }
    // A new movie: both sizes are its own (the window is not resized).
    void setNaturalSize(platform::Size size);
    // Sizes the window to the movie's picture (turned when the window is); nothing while the
    // size is the one it already has.
    void sizeWindowToMovie(platform::Size movieSize);

    // The content area of the window for a frame, and back.
    platform::Rect contentRectForFrameRect(const platform::Rect &frame) const;
    platform::Rect frameRectForContentRect(const platform::Rect &content) const;
    // The frame whose movie area shows the size, fitted to the screen, grown or shrunk from the
    // top-left corner; the full-screen frame itself while in full screen.
    platform::Rect windowFrameForContentSize(platform::Size size) const;
    // The frame the zoom button asks for.
    platform::Rect idealFrameForScreen(const std::optional<platform::Screen> &screen) const;
    // The movie's frame inside a full-screen window.
    platform::Rect fullscreenFrameForContentSize(platform::Size size) const;

    // Zoom.
    platform::Size contentSize() const override { return m_dimensions.content; }
    platform::Size currentSize() const;
    void setCurrentSize(platform::Size size);
    float currentZoom() const override;
    // Nothing without a picture.
    void setZoomPercent(float zoom) override;
    void makeBigger(QObject *sender);
    void makeSmaller(QObject *sender);
    void makeFullSize(QObject *sender);
    void fillScreen(QObject *sender);
    // Tag 0 opens the zoom sheet, any other is the zoom in per cent.
    void setZoom(QObject *sender);
    void runSetZoomSheet();

    // Turns and flips; the window turns with a quarter turn, the zoom kept.
    TLTransform transform() const { return m_transform; }
    void setTransform(const TLTransform &transform);
    bool sideways() const { return m_transform.sideways(); }
    void flipHorizontal(QObject *sender);
    void flipVertical(QObject *sender);
    void rotateLeft(QObject *sender);
    void rotateRight(QObject *sender);
    void removeTransformations(QObject *sender);
    // Swaps the content's sides and turns the window's frame with them.
    void rotateWindowFrameAndContents();

    int movieAspectRatioType() const { return m_movieAspectRatioType; }
    // A shape tag (0 the movie's own, 32 3:2, 43 4:3, 54 5:4, 169 16:9, 1851, 2351): the picture
    // takes that shape at the same zoom and aspectRatioChanged() follows; any other tag changes
    // nothing.
    void setMovieAspectRatioType(int type);

    // Live resizes: a drag that starts within 15 points of the top or bottom edge follows the
    // height, any other the width.
    void windowWillStartLiveResize(const platform::Point &mouse);
    bool resizePrefersWidth() const { return m_resizePrefersWidth; }
    // The frame size a drag to that size leaves: the movie's shape kept, within the screen's
    // space, the picture at least 44 high and the window at least 480 wide.
    platform::Size windowWillResize(platform::Size proposedFrameSize) const;
    // The window takes the movie's shape when the drag ends, and comes back onto the screen.
    void windowDidEndLiveResize();
    // The toolbar was shown, hidden or resized. Unless it moved the window's edges itself, the
    // window takes the picture's shape again for the content height it now has, its top-left
    // corner kept; nothing changes in full screen.
    void toolbarBoundsChanged(bool windowFrameChanged);

    // The window's frame.
    bool hasWindow() const override;
    bool inFullScreen() const override;
    platform::Rect windowFrame() const override;
    // Lays out the movie at once, also in a window not yet shown.
    void setWindowFrame(const platform::Rect &frame) override;
    // The frame that holds the picture at its present size and the bar as it now is.
    platform::Rect frameForPicture() const override;
    void setConstrainingSuspended(bool suspended) override;

Q_SIGNALS:
    // The picture took another shape (setMovieAspectRatioType()).
    void aspectRatioChanged();

private:
    TLWindowContentArea::Chrome chrome() const;
    platform::Rect contentRect() const;
    platform::Rect availableContentSpace(const std::optional<platform::Screen> &screen) const;
    // The movie frame while the window is in full screen.
    void setMovieFrame(platform::Size size);
    // The view shows the transform.
    void showTransform();

    Host &m_host;
    Dimensions m_dimensions;
    TLTransform m_transform;
    int m_movieAspectRatioType = 0;
    bool m_resizePrefersWidth = true;
};
