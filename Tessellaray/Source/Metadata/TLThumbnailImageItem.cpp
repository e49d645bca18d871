/*
 * Draws one thumbnail cell: highlight, picture or icon, shadow, ribbon, badge, overlay and a
 * placard with movie time, label and rating. setRepresentedObject() calls resetConnections(),
 * which copies what the provider offers into the cell's fields; draw() paints from those copies
 * and asks the provider again only for the size. Colours come from the settings of the collection
 * view the cell is in, which may be missing. The scaled picture is kept between draws, while
 * shadows, stars and label images are shared by all cells through static caches without locks, so
 * drawing has to stay on one thread.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"

#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/ShadowImage.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QCache>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Default layer shadow of a thumbnail: black, 3 points down, blur radius 3.
constexpr double shadowRadius = 3;
// Clear space left on each side of the thumbnail for the blurred, shifted shadow. drawThumbnail()
// moves the shadow image back by the same amount, so both must use this constant.
constexpr int shadowReach = 6;

// Thumbnails of a grid come in few sizes; their shadows are made once per size and opacity,
// with the opacity in the pixels, so drawing one is a plain blend.
QImage shadowForSize(QSize size, double opacity)
{
    // Holds up to 64 shadows at a cost of 1 each, and drops the least recently used ones beyond
    // that. The cache owns its images, so callers get a copy, which shares the pixels.
    static QCache<quint64, QImage> cache(64);
    // Width, height and opacity sit in separate bits of the key. Opacity counts in thousandths,
    // 0.25 as 250, and at most 1000 stays below bit 16; opacities that round to the same
    // thousandth share a shadow.
    const quint64 key = (quint64(quint32(size.width())) << 40) ^ (quint64(quint32(size.height())) << 16)
                        ^ quint64(qRound(opacity * 1000));
    if (const QImage *cached = cache.object(key))
        return *cached;
    QImage caster(size + QSize(2 * shadowReach, 2 * shadowReach), QImage::Format_ARGB32_Premultiplied);
    caster.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is used, since a QImage should not be
        // read as a finished picture while it is being painted on.
        QPainter painter(&caster);
        painter.fillRect(QRect(QPoint(shadowReach, shadowReach), size), Qt::black);
    }
    platform::Shadow shadow;
    shadow.setColor(Qt::black);
    shadow.setOffset(platform::Size{0, -3});
    shadow.setBlurRadius(shadowRadius);
    const QImage full = platform::shadowImage(caster, shadow, 1.0);
    QImage image(full.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, full);
    }
    cache.insert(key, new QImage(image), 1);
    return image;
}

void drawImagePart(QPainter &painter, const TLScalableImage &image, const QRectF &rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    // The bitmap is picked for the device's pixel ratio but drawn into a rectangle in logical
    // units, so a sharper bitmap does not come out larger.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage bitmap = image.bitmapForScale(ratio);
    if (!bitmap.isNull())
        painter.drawImage(rect, bitmap);
}

// The star and label images are drawn anew on every request; cells ask for the same few
// again and again while a grid scrolls, so each is made once.
TLScalableImage ratingImage(int rating)
{
    static QHash<int, TLScalableImage> images;
    auto it = images.constFind(rating);
    if (it == images.constEnd())
        it = images.insert(rating, TLRating::reversedImageForRating(rating));
    return *it;
}

TLScalableImage labelImage(int label)
{
    static QHash<int, TLScalableImage> images;
    auto it = images.constFind(label);
    if (it == images.constEnd())
        it = images.insert(label, TLLabel::imageForLabels({label}, 1.0));
    return *it;
}

// The image's size fitted into the rectangle, centred.
QRectF fitted(QSizeF size, const QRectF &bounds)
{
    // An image without a size takes the whole bounds, as there are no proportions to keep.
    // Otherwise it is shrunk or enlarged: 200 by 100 in a 100 by 100 square at (0, 0) becomes 100
    // by 50 at (0, 25).
    if (size.isEmpty())
        return bounds;
    const QSizeF scaled = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

} // namespace

TLThumbnailImageItem::TLThumbnailImageItem() = default;

TLThumbnailImageItem::~TLThumbnailImageItem() = default;

// Null is ignored and the cell keeps its present object; prepareForReuse() is the way to clear it.
void TLThumbnailImageItem::setRepresentedObject(TLThumbnailProviding *provider)
{
    if (!provider)
        return;
    m_provider = provider;
    resetConnections();
}

// Lets go of the object and both bitmaps. The other copied fields keep their old values, which is
// harmless because draw() stops after the background when there is no object, and the next
// resetConnections() sets them again.
void TLThumbnailImageItem::prepareForReuse()
{
    m_provider = nullptr;
    m_picture = QImage();
    m_scaledPicture = QImage();
}

TLThumbnailCollectionView *TLThumbnailImageItem::thumbnailCollectionView() const
{
    return qobject_cast<TLThumbnailCollectionView *>(collectionView());
}

// The pointer is borrowed from the view's shared settings, so look it up for each use and do not
// keep it across setViewSettings(). Null when the cell is in no thumbnail grid or the grid has no
// settings.
TLThumbnailViewSettings *TLThumbnailImageItem::viewSettings() const
{
    const TLThumbnailCollectionView *view = thumbnailCollectionView();
    return view ? view->viewSettings().get() : nullptr;
}

void TLThumbnailImageItem::resetConnections()
{
    TLThumbnailProviding *provider = m_provider;
    if (!provider)
        return;
    const TLThumbnailViewSettings *settings = viewSettings();
    m_toolTip = provider->toolTipString();
    m_available = provider->available();

    TLThumbnail *thumbnail = provider->thumbnail();
    // The icon stands in for a missing picture: exactly one of the two is used, and the provider
    // is asked for an icon only when there is no picture.
    m_icon.hidden = thumbnail && thumbnail->hasImage();
    m_icon.image = m_icon.hidden ? TLScalableImage() : provider->icon();
    // The picture first: its size then comes from the decoded pixels, not another read.
    m_picture = thumbnail && thumbnail->hasImage() ? thumbnail->NSImageRepresentation() : QImage();
    m_thumbnailSize = thumbnail ? thumbnail->size() : platform::Size{};
    // A cell never shows more than a screenful; an oversized picture is kept at that size.
    if (m_picture.width() > maximumPictureSide || m_picture.height() > maximumPictureSide)
        m_picture = m_picture.scaled(maximumPictureSide, maximumPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // drawThumbnail() compares only sizes, so without this a new picture of the same pixel size
    // would never replace the old one on screen.
    m_scaledPicture = QImage();

    // The ribbon needs both a provider with restorable state and settings that ask for ribbons; a
    // cell without settings shows none.
    m_ribbon.hidden = !(provider->hasRestorableState() && settings && settings->drawRibbons());
    m_ribbon.image = m_ribbon.hidden || !settings ? TLScalableImage() : settings->ribbonImage();
    m_badge.image = provider->badgeImage();
    m_badge.hidden = m_badge.image.isNull();
    m_overlay.image = provider->overlayImage();
    m_overlay.hidden = m_overlay.image.isNull();

    const QString duration = provider->durationString();
    m_movieTimeHidden = duration.isEmpty();
    m_movieTime = m_movieTimeHidden ? QString() : TLString::displayStringForMovieTimeString(duration);

    const int rating = provider->rating();
    m_rating.hidden = rating == 0;
    m_rating.image = m_rating.hidden ? TLScalableImage() : ratingImage(rating);
    const int label = provider->label();
    m_label.hidden = label == 0;
    m_label.image = m_label.hidden ? TLScalableImage() : labelImage(label);

    // The placard appears as soon as one of its three parts has something to show.
    m_placardHidden = m_movieTimeHidden && m_rating.hidden && m_label.hidden;
    setNeedsDisplay();
}

// The highlight state goes before the selection: an unselected item marked ForSelection is
// highlighted, and a selected one marked ForDeselection is not.
bool TLThumbnailImageItem::isHighlighted() const
{
    return highlightState() == HighlightState::ForSelection
           || (isSelected() && highlightState() != HighlightState::ForDeselection);
}

// Falls back to the square box when there is no object, no thumbnail or a side that is not
// positive, so callers can derive proportions from it.
platform::Size TLThumbnailImageItem::intrinsicContentSize() const
{
    const platform::Size box{intrinsicSide, intrinsicSide};
    if (m_provider && m_provider->thumbnail() && m_thumbnailSize.width > 0 && m_thumbnailSize.height > 0)
        return ScaleSizeUp(m_thumbnailSize, box);
    return box;
}

// Height over width: an intrinsic size of 200 by 100 gives 0.5. A width of 0 gives 1 rather than a
// division by zero.
double TLThumbnailImageItem::aspectRatio() const
{
    const platform::Size size = intrinsicContentSize();
    return size.width == 0 ? 1.0 : size.height / size.width;
}

QRect TLThumbnailImageItem::thumbnailRect(const QRect &frame) const
{
    const QRect area = frame.adjusted(margin, margin, -margin, -margin);
    // A frame with no room inside its margins gives an empty rectangle at its centre; the picture,
    // outline and placard drawing test for that and paint nothing.
    if (area.isEmpty())
        return QRect(frame.center(), QSize(0, 0));
    const platform::Size size = intrinsicContentSize();
    // A sliver of a picture is still drawn a pixel wide.
    QRect rect = fitted(QSizeF(size.width, size.height), QRectF(area)).toRect();
    rect.setWidth(qMax(1, rect.width()));
    rect.setHeight(qMax(1, rect.height()));
    return rect;
}

// Lies along the bottom edge of the picture and is never taller than it. For a thumbnail with top
// 10 and height 100, a placard 20 high starts at 90. It goes through the virtual thumbnailRect(),
// so it follows the picture in subclasses that move it.
QRect TLThumbnailImageItem::placardRect(const QRect &frame) const
{
    const QRect thumbnail = thumbnailRect(frame);
    const int height = qMin(placardHeight, thumbnail.height());
    return QRect(thumbnail.left(), thumbnail.bottom() + 1 - height, thumbnail.width(), height);
}

double TLThumbnailImageItem::shadowOpacity() const
{
    return m_available ? 0.25 : 0.0;
}

// The order is the stacking order: each part covers those before it, with the placard on top.
// Without an object only the highlight can be painted.
void TLThumbnailImageItem::draw(QPainter &painter, const QRect &frame)
{
    drawCellBackground(painter, frame);
    if (!m_provider)
        return;
    const QRect thumbnail = thumbnailRect(frame);
    drawThumbnail(painter, thumbnail);
    drawUnavailableOutline(painter, thumbnail);
    if (!m_ribbon.hidden) {
        // Keeps the ribbon 4 inside the right edge: on a thumbnail from 0 to 100, one 16 wide
        // starts at 80. An image without a size is drawn 16 by 16.
        const QSizeF size = m_ribbon.image.size.isEmpty() ? QSizeF(16, 16) : m_ribbon.image.size;
        drawImagePart(painter, m_ribbon.image,
                      QRectF(QPointF(thumbnail.right() + 1 - size.width() - 4, thumbnail.top()), size));
    }
    if (!m_badge.hidden) {
        // Fits the badge into 24 by 24 with its proportions kept: 48 by 32 becomes 24 by 16.
        const QSizeF size = m_badge.image.size.scaled(QSizeF(24, 24), Qt::KeepAspectRatio);
        drawImagePart(painter, m_badge.image, QRectF(QPointF(thumbnail.left() + 4, thumbnail.top() + 4), size));
    }
    if (!m_overlay.hidden)
        drawImagePart(painter, m_overlay.image, fitted(m_overlay.image.size, QRectF(thumbnail)));
    if (!m_placardHidden)
        drawPlacard(painter, placardRect(frame));
}

void TLThumbnailImageItem::drawCellBackground(QPainter &painter, const QRect &frame) const
{
    const TLThumbnailViewSettings *settings = viewSettings();
    if (!settings || !isHighlighted())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The stroke is 2 wide and centred on the path, so an inset of 1 keeps it whole inside the
    // frame.
    path.addRoundedRect(QRectF(frame).adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(path, settings->highlightColor());
    painter.strokePath(path, QPen(settings->highlightStrokeColor(), 2));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void TLThumbnailImageItem::drawThumbnail(QPainter &painter, const QRect &rect)
{
    if (rect.isEmpty())
        return;
    // An icon is painted without a shadow and without the scaled copy.
    if (!m_icon.hidden) {
        drawImagePart(painter, m_icon.image, fitted(m_icon.image.size, QRectF(rect)));
        return;
    }
    if (m_picture.isNull())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
    // Smooth scaling is costly, so it is redone only when the size in device pixels changes: 100
    // by 80 at ratio 2 needs 200 by 160. The proportions may be ignored because the rectangle was
    // already fitted to them and differs only by rounding.
    if (m_scaledPicture.size() != pixels) {
        m_scaledPicture = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, drawing at a point covers the logical size; without it, a picture
        // made for ratio 2 would come out twice as wide and high.
        m_scaledPicture.setDevicePixelRatio(ratio);
    }
    if (m_available) {
        const QImage shadow = shadowForSize(rect.size(), shadowOpacity());
        const QPoint origin = rect.topLeft() - QPoint(shadowReach, shadowReach);
        if (m_scaledPicture.hasAlphaChannel()) {
            painter.drawImage(origin, shadow);
        } else {
            // An opaque picture hides the shadow under it: only the ring around it is blended.
            const int w = shadow.width();
            const int h = shadow.height();
            // The four strips meet without overlapping, so no part of the shadow is blended twice:
            // for a shadow of 112 by 92, the top and bottom strips are 112 by 6 and the side
            // strips 6 by 80.
            const int inner = h - 2 * shadowReach;
            for (const QRect &part : {QRect(0, 0, w, shadowReach), QRect(0, h - shadowReach, w, shadowReach),
                                      QRect(0, shadowReach, shadowReach, inner),
                                      QRect(w - shadowReach, shadowReach, shadowReach, inner)})
                painter.drawImage(origin + part.topLeft(), shadow, part);
        }
    }
    painter.drawImage(rect.topLeft(), m_scaledPicture);
}

void TLThumbnailImageItem::drawUnavailableOutline(QPainter &painter, const QRect &rect) const
{
    const TLThumbnailViewSettings *settings = viewSettings();
    if (m_available || !settings || rect.isEmpty())
        return;
    // Half the pen's width of 3, so the outline stays inside the thumbnail.
    const QRectF r = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Each side is divided into fifths: a side of 100 has dashes at 0-20, 40-60 and 80-100. The
    // corner radius is held to a fifth at most, so an arc never outgrows its dash.
    const double a = r.width() / 5;
    const double b = r.height() / 5;
    const double radius = qMin(2.0, qMin(a, b));
    // A whole frame at 0.3 of the colour's own alpha goes underneath, so the gaps between the
    // dashes show a faint line.
    QColor faint = settings->unavailableColor();
    faint.setAlphaF(faint.alphaF() * 0.3f);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, 2, 2);
    painter.strokePath(frame, QPen(faint, 3));

    // Solid, gap, solid, gap, solid along each side: rounded corner brackets and a middle
    // segment.
    QPainterPath dashes;
    const double l = r.left(), t = r.top(), rt = r.right(), bm = r.bottom();
    // Four corner brackets, clockwise from the top left. Qt counts arc angles anticlockwise from
    // three o'clock, so each sweep of -90 turns clockwise and joins the two arms of its corner.
    dashes.moveTo(l, t + b);
    dashes.lineTo(l, t + radius);
    dashes.arcTo(QRectF(l, t, 2 * radius, 2 * radius), 180, -90);
    dashes.lineTo(l + a, t);
    dashes.moveTo(rt - a, t);
    dashes.lineTo(rt - radius, t);
    dashes.arcTo(QRectF(rt - 2 * radius, t, 2 * radius, 2 * radius), 90, -90);
    dashes.lineTo(rt, t + b);
    dashes.moveTo(rt, bm - b);
    dashes.lineTo(rt, bm - radius);
    dashes.arcTo(QRectF(rt - 2 * radius, bm - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    dashes.lineTo(rt - a, bm);
    dashes.moveTo(l + a, bm);
    dashes.lineTo(l + radius, bm);
    dashes.arcTo(QRectF(l, bm - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    dashes.lineTo(l, bm - b);
    if (a > 0) {
        dashes.moveTo(l + 2 * a, t);
        dashes.lineTo(l + 3 * a, t);
        dashes.moveTo(l + 2 * a, bm);
        dashes.lineTo(l + 3 * a, bm);
    }
    if (b > 0) {
        dashes.moveTo(l, t + 2 * b);
        dashes.lineTo(l, t + 3 * b);
        dashes.moveTo(rt, t + 2 * b);
        dashes.lineTo(rt, t + 3 * b);
    }
    // Flat caps end each dash exactly at its fifth; square or round ones would reach 1.5 into the
    // gaps at both ends.
    painter.strokePath(dashes, QPen(settings->unavailableColor(), 3, Qt::SolidLine, Qt::FlatCap));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void TLThumbnailImageItem::drawPlacard(QPainter &painter, const QRect &rect) const
{
    if (rect.isEmpty())
        return;
    // Darker at the bottom, where the text sits.
    QLinearGradient gradient(rect.bottomLeft(), rect.topLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.7f));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.fillRect(rect, gradient);
    // Clip, font, pen and render hint all change below, and restore() puts them back for the
    // caller. The clip keeps long texts and wide images inside the placard.
    painter.save();
    painter.setClipRect(rect);

    // Leaves 2 free above and below. On a placard no higher than 4 this is zero or negative, and
    // drawImagePart() then skips the label and stars because their rectangles are empty.
    const int inner = rect.height() - 4;
    int left = rect.left() + 3;
    if (!m_movieTimeHidden) {
        // The movie mark: a small white play triangle.
        const QRectF mark(left, rect.top() + 2 + inner / 4.0, inner / 2.0, inner / 2.0);
        QPainterPath triangle;
        triangle.moveTo(mark.topLeft());
        triangle.lineTo(mark.right(), mark.center().y());
        triangle.lineTo(mark.bottomLeft());
        triangle.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, Qt::white);
        // The text follows the mark: on a placard 20 high starting at x 0, the triangle is 8 wide
        // from 3 to 11, and the text begins at 14.
        left = int(mark.right()) + 3;
        QFont font = painter.font();
        // At least 6, since a font's pixel size has to be positive even on a very low placard.
        font.setPixelSize(qMax(6, inner - 2));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(left, rect.top(), rect.right() - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_movieTime);
    }
    // Label and rating are laid out from the right edge inwards, after the time, so on a narrow
    // placard they cover its end. On one from 0 to 100 and 20 high, the label takes 82 to 98 and
    // the stars end at 80; without a label they end at 98.
    int right = rect.right() - 2;
    if (!m_label.hidden) {
        const QRectF dot(right + 1 - inner, rect.top() + 2, inner, inner);
        drawImagePart(painter, m_label.image, dot);
        right = int(dot.left()) - 3;
    }
    if (!m_rating.hidden) {
        const QSizeF size = m_rating.image.size.scaled(QSizeF(rect.width(), inner), Qt::KeepAspectRatio);
        drawImagePart(painter, m_rating.image,
                      QRectF(QPointF(right + 1 - size.width(), rect.top() + (rect.height() - size.height()) / 2), size));
    }
    painter.restore();
}
