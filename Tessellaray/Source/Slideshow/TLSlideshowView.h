#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Planes/Plane.h"
#include "Platform/Planes/PlaneAnimation.h"
#include "Platform/Planes/PlaneView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>

class TLSlideshowViewDelegate;
class TLTransform;

namespace platform {
class MoviePlayer;
class Plane;
}

// The content of the slideshow window: one item at a time, a still picture or a movie, fitted
// to the view with its rotation and flips, changed with an animated transition. It draws
// nothing itself: four planes made once (two for pictures, two for movies) serve the whole
// show, since at most two are in use, the incoming item's and, during a transition, the
// outgoing one's. Main thread only.
class TLSlideshowView : public platform::PlaneView
{
    Q_OBJECT

public:
    static const QString transitionAnimationKey; // "opacity"

    explicit TLSlideshowView(QWidget *parent = nullptr);
    ~TLSlideshowView() override;

    TLSlideshowViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLSlideshowViewDelegate *delegate) { m_delegate = delegate; }
    // Whether a movie that has come in may start: not while the show is paused. Unset, it may.
    void setMayPlayMovies(std::function<bool()> mayPlay) { m_mayPlayMovies = std::move(mayPlay); }

    // Shows a new item: the picture, or else the movie, turned by the transform, with the
    // transition type (0 none, 1 to 6 animated, anything else as 2), backwards when stepping
    // back. An item with neither keeps the item shown and still ends its transition.
    void setImage(const QImage &image, platform::MoviePlayer *movie, const TLTransform &transform,
                  qint32 transitionType, bool reversed);
    // Turns or flips the item shown, fitted again.
    void setTransform(const TLTransform &transform);
    // Ends a running transition at once.
    void stopTransition();
    // Movies will draw with OpenGL here: the window takes an OpenGL surface before it is shown,
    // as adding the first OpenGL view to a shown window makes a new window in its place.
    void prepareForOpenGLMovies();

    // The steps of a transition: its start, and its end, which counts only for the latest one.
    void animationDidStart();
    void animationDidEnd(quint32 transaction);

    static platform::Point inAnchorForTransitionType(qint32 type, bool reversed);
    static platform::Point outAnchorForTransitionType(qint32 type, bool reversed);
    // The animations of an arriving and of a leaving plane; the duration is 2 seconds with
    // Caps Lock on, else 1.
    platform::PlaneAnimation inAnimationForLayer(const platform::Plane *layer, qint32 type, bool reversed) const;
    platform::PlaneAnimation outAnimationForLayer(const platform::Plane *layer, qint32 type, bool reversed) const;

    // The size of the incoming plane before its turn; zero without one.
    platform::Size currentViewSize() const;
    // Whether the item shown is a movie short of its end (playing or not).
    bool playingMovie() const;

    bool transitioning() const { return m_transitioning; }
    quint32 transactionID() const { return m_transactionID; }
    platform::Plane *inLayer() const { return m_inLayer; }
    platform::Plane *outLayer() const { return m_outLayer; }
    QList<platform::Plane *> imageLayers() const { return m_imageLayers; }
    QList<platform::Plane *> movieLayers() const { return m_movieLayers; }
    platform::AffineTransform inTransform() const { return m_inTransform; }
    platform::AffineTransform outTransform() const { return m_outTransform; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A player that draws with OpenGL shows in a view of its own over the incoming movie plane.
    void updateMovieView();
    platform::PlaneAnimation animation(const platform::Plane *layer, qint32 type, bool reversed, bool in) const;
    void putBack(platform::Plane *layer);
    platform::Size contentSize(const platform::Plane *layer) const;

    bool m_transitioning = false;
    quint32 m_transactionID = 0;
    TLSlideshowViewDelegate *m_delegate = nullptr;
    std::function<bool()> m_mayPlayMovies;
    QList<platform::Plane *> m_imageLayers;
    QList<platform::Plane *> m_movieLayers;
    // Every movie plane, in a pool or in use.
    QList<platform::Plane *> m_allMovieLayers;
    QPointer<platform::Plane> m_inLayer;
    QPointer<platform::Plane> m_outLayer;
    platform::AffineTransform m_inTransform;
    platform::AffineTransform m_outTransform;
    // The document's turn of the item shown, for a movie drawn in its own view.
    qint32 m_inRotation = 0;
    bool m_inFlippedHorizontal = false;
    bool m_inFlippedVertical = false;
    // A MoviePlayerView, or a MovieFrameView for a player that renders in software.
    QPointer<QWidget> m_movieView;
};
