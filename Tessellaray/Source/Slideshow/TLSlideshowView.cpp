/*
 * Shows one item at a time on planes taken from two small pools, and changes items with a
 * transition. setImage() ends any running transition, takes a free plane for the new item,
 * animates both planes in one transaction and leaves the cleanup to its completion. That arrives
 * in animationDidEnd(), which returns the old plane to its pool, tells the delegate and starts an
 * incoming movie. The transaction number ties each completion to its transition, so a late one
 * does nothing. A movie whose player needs a widget gets one laid over its plane by
 * updateMovieView().
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"

#include "Platform/Movies/MovieFrameView.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Movies/MoviePlayerView.h"
#include "Platform/Planes/Plane.h"
#include "Platform/Planes/PlaneTransaction.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowViewDelegate.h"

#include <QOpenGLWidget>

using platform::AffineTransform;
using platform::Plane;
using platform::PlaneTransaction;
using platform::Point;
using platform::Rect;
using platform::Size;

const QString TLSlideshowView::transitionAnimationKey = QStringLiteral("opacity");

namespace {

// The layer turns the other way from the document: a quarter turn one way becomes one the
// other way; 0 and 180 stay.
TLTransform layerTransform(const TLTransform &transform)
{
    TLTransform copy = transform;
    if (copy.rotation() == 90)
        copy.setRotation(-90);
    else if (copy.rotation() == -90)
        copy.setRotation(90);
    return copy;
}

} // namespace

TLSlideshowView::TLSlideshowView(QWidget *parent) : platform::PlaneView(parent)
{
    // Image, movie, image, movie: the later drawn above, in this order for the view's life.
    for (int i = 0; i < 4; ++i) {
        Plane *plane = addPlane();
        plane->setHidden(true);
        if (i % 2 == 0) {
            m_imageLayers.append(plane);
        } else {
            m_movieLayers.append(plane);
            m_allMovieLayers.append(plane);
        }
    }
    // The first item comes in over an empty plane.
    m_inLayer = m_imageLayers.takeLast();
}

TLSlideshowView::~TLSlideshowView()
{
    // Transitions cut off here report to nobody.
    m_delegate = nullptr;
    // With the flag down, a completion that arrives while the animations are removed returns early
    // from animationDidEnd() and touches no pool or movie.
    m_transitioning = false;
    for (Plane *plane : planes())
        plane->removeAllAnimations();
}

void TLSlideshowView::setImage(const QImage &image, platform::MoviePlayer *movie, const TLTransform &transform,
                               qint32 transitionType, bool reversed)
{
    // Must come first: it puts the last outgoing plane back. Two pictures in transition hold both
    // picture planes, so a third picture would find the pool empty.
    stopTransition();
    animationDidStart();

    const TLTransform turned = layerTransform(transform);
    // Kept for the early return below, where the old item stays and needs its own transform back.
    const AffineTransform previousInTransform = m_inTransform;
    m_outTransform = m_inTransform;
    m_inTransform = turned.affineTransform();

    PlaneTransaction::begin();
    // Captured by value: if transition 8 cuts 7 short, the completion of 7 still brings 7 and is
    // ignored. The QPointer covers a view deleted before the completion runs.
    const quint32 transaction = m_transactionID;
    QPointer<TLSlideshowView> self(this);
    PlaneTransaction::setCompletion([self, transaction] {
        if (self)
            self->animationDidEnd(transaction);
    });
    // Type 0 adds no animation below, so the actions of the property changes are turned off as
    // well.
    if (transitionType == 0)
        PlaneTransaction::setDisableActions(true);

    Plane *outgoing = m_inLayer;
    m_outLayer = outgoing;
    // The anchor moves without moving the plane.
    const Rect outFrame = outgoing->frame();
    outgoing->setAnchorPoint(outAnchorForTransitionType(transitionType, reversed));
    outgoing->setFrame(outFrame);
    // This is the value that holds once the fade is over; the animation added below shows the way
    // from 1 to 0.
    outgoing->setOpacity(0);

    Plane *incoming = nullptr;
    Size content;
    // A picture wins over a movie when both are given. An empty pool leaves incoming null, as does
    // an item with neither.
    if (!image.isNull() && !m_imageLayers.isEmpty()) {
        incoming = m_imageLayers.takeLast();
        incoming->setImage(image);
        content = Size{double(image.width()), double(image.height())};
    } else if (image.isNull() && movie && !m_movieLayers.isEmpty()) {
        incoming = m_movieLayers.takeLast();
        incoming->setMovie(movie);
        content = TLMovie::size(movie->movie());
    }
    if (!incoming) {
        // Nothing to show, or no plane free: the item shown stays, and the transition that
        // began ends when the transaction commits.
        if (image.isNull() && !movie)
            qWarning("The slideshow was given an item with neither a picture nor a movie");
        else
            qWarning("No layers left in pool (TLSlideshowView)");
        outgoing->setOpacity(1);
        m_inLayer = outgoing;
        // Without an outgoing plane, animationDidEnd() hides nothing and the item shown survives.
        m_outLayer = nullptr;
        m_inTransform = previousInTransform;
        PlaneTransaction::commit();
        return;
    }
    // The document's own turn is kept, not the layer's opposite one, because updateMovieView()
    // passes it to a picture that turns in its own widget.
    m_inRotation = transform.rotation();
    m_inFlippedHorizontal = transform.flippedHorizontal();
    m_inFlippedVertical = transform.flippedVertical();
    // A 400 by 300 picture on its side takes up 300 by 400, and that box is what must fit the
    // view.
    if (turned.sideways())
        std::swap(content.width, content.height);
    const Rect target = ScaleRectUp(Rect(0, 0, content.width, content.height), bounds(), true);
    incoming->setTransform(m_inTransform);
    incoming->setAnchorPoint(inAnchorForTransitionType(transitionType, reversed));
    incoming->setFrame(target);
    incoming->setHidden(false);
    m_inLayer = incoming;
    incoming->setOpacity(1);

    // Stepping back swaps the roles: the outgoing plane undoes its arrival and the incoming one
    // undoes its departure. With type 4 reversed, the incoming item shrinks from double size and
    // turns back to rest.
    if (transitionType != 0) {
        if (!reversed) {
            outgoing->addAnimation(outAnimationForLayer(outgoing, transitionType, false), transitionAnimationKey);
            incoming->addAnimation(inAnimationForLayer(incoming, transitionType, false), transitionAnimationKey);
        } else {
            outgoing->addAnimation(inAnimationForLayer(outgoing, transitionType, true), transitionAnimationKey);
            incoming->addAnimation(outAnimationForLayer(incoming, transitionType, true), transitionAnimationKey);
        }
    }
    updateMovieView();
    PlaneTransaction::commit();
}

void TLSlideshowView::stopTransition()
{
    if (!m_transitioning)
        return;
    if (m_outLayer)
        m_outLayer->removeAllAnimations();
    if (m_inLayer)
        m_inLayer->removeAllAnimations();
    // Ends the transition here and now; should the transaction's own completion come as well, the
    // cleared flag makes the second call do nothing.
    animationDidEnd(m_transactionID);
}

void TLSlideshowView::animationDidStart()
{
    ++m_transactionID;
    m_transitioning = true;
    if (m_delegate)
        m_delegate->transitionWillStart();
}

// Planes and flag are settled before the delegate is told, so a delegate that calls back sees no
// transition running and the old plane free again.
void TLSlideshowView::animationDidEnd(quint32 transaction)
{
    if (transaction != m_transactionID || !m_transitioning)
        return;
    if (Plane *outgoing = m_outLayer) {
        outgoing->setHidden(true);
        putBack(outgoing);
    }
    m_outLayer = nullptr;
    m_transitioning = false;
    if (m_delegate)
        m_delegate->transitionDidEnd();
    // A movie starts only after its transition, and only if the callback, when set, allows it at
    // this moment.
    if (m_inLayer && m_inLayer->movie() && (!m_mayPlayMovies || m_mayPlayMovies()))
        m_inLayer->movie()->play();
}

void TLSlideshowView::putBack(Plane *layer)
{
    // The full list decides the kind, since a plane in use is missing from m_movieLayers.
    if (m_allMovieLayers.contains(layer)) {
        // Compared before the plane lets go of its player. If the widget already belongs to the
        // incoming movie, the players differ and it stays.
        if (m_movieView && m_movieView->property("player").value<QObject *>() == layer->movie())
            delete m_movieView;
        layer->setMovie(nullptr);
        m_movieLayers.append(layer);
    } else {
        layer->setImage(QImage());
        m_imageLayers.append(layer);
    }
}

Size TLSlideshowView::contentSize(const Plane *layer) const
{
    if (layer->movie())
        return TLMovie::size(layer->movie()->movie());
    const QImage image = layer->image();
    return Size{double(image.width()), double(image.height())};
}

void TLSlideshowView::setTransform(const TLTransform &transform)
{
    // Ended first, so that the outgoing plane is back in its pool and only the item shown is
    // turned.
    stopTransition();
    if (!m_inLayer)
        return;
    const TLTransform turned = layerTransform(transform);
    const Size content = contentSize(m_inLayer);
    m_inTransform = turned.affineTransform();
    m_inLayer->setTransform(m_inTransform);
    // The box of the turned content, fitted.
    const Size box = Plane::transformedSize(content, m_inTransform);
    m_inLayer->setFrame(ScaleRectUp(Rect(0, 0, box.width, box.height), bounds(), true));
    m_inRotation = transform.rotation();
    m_inFlippedHorizontal = transform.flippedHorizontal();
    m_inFlippedVertical = transform.flippedVertical();
    updateMovieView();
}

void TLSlideshowView::prepareForOpenGLMovies()
{
    auto *surface = new QOpenGLWidget(this);
    surface->setObjectName(QStringLiteral("openGLSurface"));
    surface->hide();
}

void TLSlideshowView::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, as the movie widget is placed from the plane's frame.
    platform::PlaneView::resizeEvent(event);
    updateMovieView();
}

// Can be called at any time: it keeps at most one widget, matched to the incoming plane's player,
// and removes it when that player needs none. Deleting through the QPointer also clears it.
void TLSlideshowView::updateMovieView()
{
    platform::MoviePlayer *movie = m_inLayer ? m_inLayer->movie() : nullptr;
    const platform::MoviePlayer::Output output = movie ? movie->output() : platform::MoviePlayer::Output::None;
    if (output != platform::MoviePlayer::Output::View && output != platform::MoviePlayer::Output::SoftwareView) {
        delete m_movieView;
        return;
    }
    if (m_movieView && m_movieView->property("player").value<QObject *>() != movie)
        delete m_movieView;
    if (!m_movieView) {
        if (output == platform::MoviePlayer::Output::View)
            m_movieView = new platform::MoviePlayerView(movie, this);
        else
            m_movieView = new platform::MovieFrameView(movie, this);
        // Records whose player the widget shows; the checks above and in putBack() rely on it.
        m_movieView->setProperty("player", QVariant::fromValue<QObject *>(movie));
    }
    // The picture turns in its view; the view covers the plane's box (y-down here).
    const int degrees = ((m_inRotation % 360) + 360) % 360;
    if (auto *frames = qobject_cast<platform::MovieFrameView *>(m_movieView.data()))
        frames->setPictureTransform(degrees, m_inFlippedHorizontal, m_inFlippedVertical);
    else
        movie->setPictureTransform(degrees, m_inFlippedHorizontal, m_inFlippedVertical);
    // Planes count y upwards and widgets downwards: in a view 600 high, a plane from y 50 to 450
    // gets its top at 150. Rounding goes outwards, so the plane stays covered.
    const Rect frame = m_inLayer->frame();
    m_movieView->setGeometry(QRectF(frame.minX(), height() - frame.maxY(), frame.size.width, frame.size.height)
                                 .toAlignedRect());
    m_movieView->show();
    m_movieView->raise();
}

Size TLSlideshowView::currentViewSize() const
{
    return m_inLayer ? m_inLayer->boundsSize() : Size();
}

bool TLSlideshowView::playingMovie() const
{
    platform::MoviePlayer *movie = m_inLayer ? m_inLayer->movie() : nullptr;
    if (!movie)
        return false;
    if (movie->rate() != 0)
        return true;
    // A movie that played to its end stops on its last picture, which may start short of it.
    if (movie->isAtEnd())
        return false;
    // The end is the selection's only if the movie plays just that and it is not empty: with 10 s
    // to 20 s selected, a movie stopped at 20 s is over.
    platform::MediaTime end = movie->duration();
    if (movie->playsSelectionOnly() && movie->selection().duration.value != 0)
        end = movie->selection().end();
    return platform::MediaTime::compare(movie->currentTime(), end) < 0;
}
