#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Planes/PlaneAnimation.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

class QAbstractAnimation;

namespace platform {

// One picture plane of a PlaneView: its own values (the model: opacity, hidden, bounds size,
// position of its anchor point in the view, the anchor as a fraction of the bounds, a transform
// applied about the anchor) and the content it shows, a still image or a movie player's
// picture. Animations added under a key show animated values instead of the model's while
// they run; removing them, or their end, shows the model again. Coordinates are y-up in the
// view. Main thread only.
class Plane : public QObject
{
    Q_OBJECT

public:
    explicit Plane(QObject *parent = nullptr);
    ~Plane() override;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // The frame: the box around the transformed plane in the view. Setting it places the
    // anchor point in it and takes bounds whose transformed box it is (a quarter turn exchanges
    // width and height).
    Rect frame() const;
    void setFrame(const Rect &frame);
    Size boundsSize() const { return m_boundsSize; }
    Point position() const { return m_position; }
    void setPosition(Point position);
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(Point anchor);
    AffineTransform transform() const { return m_transform; }
    // The size of the box around a rectangle of that size under the transform.
    static Size transformedSize(Size size, const AffineTransform &transform);
    void setTransform(const AffineTransform &transform);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    MoviePlayer *movie() const { return m_movie; }
    // The plane shows the player's current picture; it does not own the player.
    void setMovie(MoviePlayer *movie);
    // What the plane shows: the image, or the movie's latest picture.
    QImage contents() const;

    // Starts the animation under the key, replacing one under the same key; the open
    // transactions wait for it (PlaneTransaction).
    void addAnimation(const PlaneAnimation &animation, const QString &key);
    bool hasAnimations() const { return !m_animations.isEmpty(); }
    QStringList animationKeys() const { return m_animations.keys(); }
    // Ends every animation at once; the model's values show.
    void removeAllAnimations();

    // What is shown now: the animated value while an animation sets it, else the model's.
    double presentationOpacity() const;
    Point presentationPosition() const;
    AffineTransform presentationTransform() const;

Q_SIGNALS:
    // Something shown changed: a value, the content or an animation step.
    void changed();

private:
    void removeAnimation(const QString &key);
    QVariant presented(const QString &keyPath) const;

    double m_opacity = 1.0;
    bool m_hidden = false;
    Size m_boundsSize;
    Point m_position;
    Point m_anchorPoint{0.5, 0.5};
    AffineTransform m_transform;
    QImage m_image;
    QPointer<MoviePlayer> m_movie;
    QMetaObject::Connection m_movieConnection;
    struct Running
    {
        QAbstractAnimation *animation = nullptr;
        void *transactionToken = nullptr;
    };
    QHash<QString, Running> m_animations;
    // The animated values by animation key, then by key path.
    QHash<QString, QHash<QString, QVariant>> m_presentation;
};

} // namespace platform
