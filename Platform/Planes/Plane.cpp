/*
 * Holds a plane's model values and, beside them, the values its running animations give at the
 * moment, and emits changed() when either moves. Setters write only the model. Animations write
 * only m_presentation, by key and key path, and the presentation getters prefer those values to
 * the model. Once an animation ends or is removed its values go, and the model shows again.
 */
#include "Platform/Planes/Plane.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Planes/PlaneTransaction.h"

#include <QParallelAnimationGroup>
#include <QVariantAnimation>

#include <cmath>

namespace platform {

namespace {

// One member of a plane's animation: its values go through interpolatePlaneValue().
class MemberAnimation : public QVariantAnimation
{
public:
    using QVariantAnimation::QVariantAnimation;

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override
    {
        return interpolatePlaneValue(from, to, progress);
    }
};

const QString OpacityKeyPath = QStringLiteral("opacity");
const QString PositionXKeyPath = QStringLiteral("position.x");
const QString PositionYKeyPath = QStringLiteral("position.y");
const QString TransformKeyPath = QStringLiteral("transform");

} // namespace

Plane::Plane(QObject *parent) : QObject(parent) {}

Plane::~Plane()
{
    // Deleting the child groups alone would not hand their tokens back to PlaneTransaction.
    removeAllAnimations();
}

void Plane::setOpacity(double opacity)
{
    m_opacity = opacity;
    Q_EMIT changed();
}

void Plane::setHidden(bool hidden)
{
    m_hidden = hidden;
    Q_EMIT changed();
}

Rect Plane::frame() const
{
    // The box around the transformed bounds, placed at the position.
    const Size box = transformedSize(m_boundsSize, m_transform);
    // With the anchor at (0.5, 0.5), position (100, 50) and a 200 by 100 box, the origin is (0,
    // 0).
    return Rect(m_position.x - box.width * m_anchorPoint.x, m_position.y - box.height * m_anchorPoint.y, box.width,
                box.height);
}

Size Plane::transformedSize(Size size, const AffineTransform &transform)
{
    // Absolute values, because a mirrored or turned side still adds to the box: a quarter turn
    // makes 100 by 200 into 200 by 100.
    return Size{std::abs(transform.a) * size.width + std::abs(transform.c) * size.height,
                std::abs(transform.b) * size.width + std::abs(transform.d) * size.height};
}

void Plane::setFrame(const Rect &frame)
{
    // The bounds whose transformed box is the frame: a quarter turn exchanges the sides.
    const double a = std::abs(m_transform.a);
    const double b = std::abs(m_transform.b);
    const double c = std::abs(m_transform.c);
    const double d = std::abs(m_transform.d);
    // Inverts transformedSize(). For a quarter turn a and d are 0, b and c are 1, so the
    // determinant is -1 and a 200 by 100 frame gives bounds of 100 by 200. At an eighth of a turn
    // all four are equal and the determinant is about 0: no single answer exists, and the bounds
    // take the frame's size.
    const double determinant = a * d - b * c;
    Size bounds = frame.size;
    if (std::abs(determinant) > 1e-9) {
        bounds.width = (d * frame.size.width - c * frame.size.height) / determinant;
        bounds.height = (a * frame.size.height - b * frame.size.width) / determinant;
    }
    m_boundsSize = bounds;
    m_position = Point{frame.minX() + frame.size.width * m_anchorPoint.x, frame.minY() + frame.size.height * m_anchorPoint.y};
    Q_EMIT changed();
}

void Plane::setPosition(Point position)
{
    m_position = position;
    Q_EMIT changed();
}

void Plane::setAnchorPoint(Point anchor)
{
    // The position follows the anchor, as the frame stays where it is only when the caller
    // sets it again.
    m_anchorPoint = anchor;
    Q_EMIT changed();
}

void Plane::setTransform(const AffineTransform &transform)
{
    m_transform = transform;
    Q_EMIT changed();
}

void Plane::setImage(const QImage &image)
{
    m_image = image;
    Q_EMIT changed();
}

void Plane::setMovie(MoviePlayer *movie)
{
    // Otherwise the former player's frames would go on emitting changed() here.
    if (m_movieConnection)
        disconnect(m_movieConnection);
    m_movie = movie;
    if (movie)
        m_movieConnection = connect(movie, &MoviePlayer::frameChanged, this, &Plane::changed);
    Q_EMIT changed();
}

QImage Plane::contents() const
{
    // A movie hides the image, which stays stored and shows again after setMovie(nullptr).
    if (m_movie)
        return m_movie->currentFrame();
    return m_image;
}

void Plane::addAnimation(const PlaneAnimation &animation, const QString &key)
{
    removeAnimation(key);
    auto *group = new QParallelAnimationGroup(this);
    // Seconds to whole milliseconds: 0.25 gives 250, and a negative duration counts as 0.
    const int milliseconds = qMax(0, qRound(animation.duration * 1000.0));
    for (const PlaneAnimationMember &member : animation.members) {
        auto *step = new MemberAnimation(group);
        step->setStartValue(member.from);
        step->setEndValue(member.to);
        step->setDuration(milliseconds);
        step->setEasingCurve(animation.easing);
        const QString keyPath = member.keyPath;
        connect(step, &QVariantAnimation::valueChanged, this, [this, key, keyPath](const QVariant &value) {
            m_presentation[key].insert(keyPath, value);
            Q_EMIT changed();
        });
        group->addAnimation(step);
        // Set before the clock moves, so that whoever reads the plane on the changed() below gets
        // the start value and not the model's.
        m_presentation[key].insert(keyPath, member.from);
    }
    // Recorded and connected before start(), because a group of zero duration can finish inside
    // that call.
    m_animations.insert(key, Running{group, PlaneTransaction::animationStarted()});
    connect(group, &QAbstractAnimation::finished, this, [this, key, group] {
        const auto found = m_animations.constFind(key);
        // The key may belong to a newer group by now, which an older one's end must not remove.
        if (found != m_animations.constEnd() && found->animation == group)
            removeAnimation(key);
    });
    Q_EMIT changed();
    group->start();
}

void Plane::removeAnimation(const QString &key)
{
    const auto found = m_animations.constFind(key);
    if (found == m_animations.constEnd())
        return;
    const Running running = *found;
    // Taken out before stop(), so that a finished() handler running from here finds no entry and
    // does not remove it twice.
    m_animations.erase(found);
    running.animation->stop();
    // After stop(), since a late valueChanged would create the entry anew through operator[].
    m_presentation.remove(key);
    // Deferred, as this may be running inside the group's own finished signal.
    running.animation->deleteLater();
    Q_EMIT changed();
    PlaneTransaction::animationEnded(running.transactionToken);
}

void Plane::removeAllAnimations()
{
    // A copy of the keys, because removeAnimation() changes the hash during the loop.
    const QStringList keys = m_animations.keys();
    for (const QString &key : keys)
        removeAnimation(key);
}

QVariant Plane::presented(const QString &keyPath) const
{
    for (const QHash<QString, QVariant> &values : m_presentation) {
        if (const auto found = values.constFind(keyPath); found != values.constEnd())
            return *found;
    }
    // An invalid value means that nothing animates this path, which keeps an animated 0 distinct
    // from none.
    return {};
}

double Plane::presentationOpacity() const
{
    const QVariant value = presented(OpacityKeyPath);
    return value.isValid() ? value.toDouble() : m_opacity;
}

Point Plane::presentationPosition() const
{
    // Each axis falls back on its own, so an animation of x alone leaves y at the model's value.
    Point position = m_position;
    if (const QVariant x = presented(PositionXKeyPath); x.isValid())
        position.x = x.toDouble();
    if (const QVariant y = presented(PositionYKeyPath); y.isValid())
        position.y = y.toDouble();
    return position;
}

AffineTransform Plane::presentationTransform() const
{
    const QVariant value = presented(TransformKeyPath);
    return value.isValid() ? value.value<AffineTransform>() : m_transform;
}

} // namespace platform

// The meta-object here rather than in the library's one file of meta-objects: see
// MoviePlayerView.cpp.
#include "moc_Plane.cpp"
