/*
 * Reads and writes a file's star rating as decimal text in an extended attribute and presents
 * ratings as images, star characters, names and menu items. The image getters share one set of
 * lists, built through imagesWithSize() on first use, with six images each for ratings 0 to 5.
 * Out-of-range ratings are clamped when shown, not when they are stored or read.
 */
#include "Tessellaray/Source/Core/TLRating.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include <unistd.h>

using platform::ExtendedAttributes;

namespace {

struct RatingImages
{
    QList<TLScalableImage> normal;
    QList<TLScalableImage> large;
    QList<TLScalableImage> small;
    QList<TLScalableImage> reversed;
};

// A template read back from its PNG form and recoloured white; all six or none.
QList<TLScalableImage> reversedImages()
{
    QList<TLScalableImage> reversed;
    for (const TLScalableImage &image : TLRating::imagesWithSize(QSizeF(13, 12), 1, 1.0)) {
        const QImage bitmap = QImage::fromData(TLImageExtensions::PNGRepresentation(image), "PNG");
        if (bitmap.isNull())
            return {};
        const TLScalableImage white = TLImageExtensions::imageForTemplateWithColor(
            TLScalableImage(bitmap, true), Qt::white, std::nullopt, std::nullopt);
        if (white.isNull())
            return {};
        reversed.append(white);
    }
    return reversed;
}

const RatingImages &ratingImages()
{
    // The initialisers follow the order of the struct's members. A function-local static is built
    // at the first call and kept, so a reversed list that failed stays empty for the life of the
    // process.
    static const RatingImages images{TLRating::imagesWithSize(QSizeF(14, 13), 1, 0.8),
                                     TLRating::imagesWithSize(QSizeF(46, 43), 6, 0.8),
                                     TLRating::imagesWithSize(QSizeF(13, 12), 1, 0.8), reversedImages()};
    return images;
}

TLScalableImage imageOfList(const QList<TLScalableImage> &list, int rating)
{
    // A list that is not complete, such as a reversed one that failed, gives a default-constructed
    // image.
    return list.size() == 6 ? list.at(std::clamp(rating, 0, 5)) : TLScalableImage();
}

} // namespace

const QString TLRating::attributeName = QStringLiteral("com.tessellaray.Tessellaray.Rating");

qint8 TLRating::ratingForFileAtPath(const QString &path)
{
    return ratingForAttribute(TLMetadata::metadataForKey(attributeName, path));
}

qint8 TLRating::ratingForAttribute(const std::optional<QByteArray> &value)
{
    // No attribute counts as unrated, 0. Nothing is clamped here.
    return value ? qint8(TLNumberValue::leadingIntValue(QString::fromUtf8(*value))) : 0;
}

bool TLRating::setRating(int rating, const QString &path)
{
    // access() also fails for a path that does not exist, so a missing file and a read-only one
    // both answer false before anything is touched.
    if (path.isEmpty() || ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return false;
    if (rating != 0)
        return TLMetadata::setMetadata(QByteArray::number(rating), attributeName, path);
    // An unrated file has no attribute: one that was never there is removed already.
    ExtendedAttributes::Failure failure = ExtendedAttributes::Failure::None;
    return ExtendedAttributes::remove(path, attributeName, &failure) || failure == ExtendedAttributes::Failure::Absent;
}

TLScalableImage TLRating::imageForRating(int rating)
{
    return imageOfList(ratingImages().normal, rating);
}

TLScalableImage TLRating::largeImageForRating(int rating)
{
    return imageOfList(ratingImages().large, rating);
}

TLScalableImage TLRating::smallImageForRating(int rating)
{
    return imageOfList(ratingImages().small, rating);
}

TLScalableImage TLRating::reversedImageForRating(int rating)
{
    return imageOfList(ratingImages().reversed, rating);
}

QList<TLScalableImage> TLRating::imagesWithSize(QSizeF starSize, qreal spacing, qreal alpha)
{
    const qreal w = starSize.width();
    const qreal h = starSize.height();
    // Five tips and five inner corners in turn, given as parts of the star's size, so one outline
    // serves each size.
    const QPolygonF star({{0.5 * w, h}, {0.385 * w, 0.625 * h}, {0, 0.625 * h}, {0.31 * w, 0.375 * h}, {0.19 * w, 0},
                          {0.5 * w, 0.23 * h}, {0.81 * w, 0}, {0.69 * w, 0.375 * h}, {w, 0.625 * h},
                          {0.615 * w, 0.625 * h}});
    // Rounding puts the dot on whole units. For a 14 by 13 star the diameter is round(2.8) = 3,
    // the left edge round(5.5) = 6 and the top round(6.5) - round(1.5) = 7 - 2 = 5.
    const qreal diameter = std::round(0.2 * w);
    const QRectF dot(std::round(0.5 * w - diameter / 2), std::round(0.5 * h) - std::round(diameter / 2), diameter,
                     diameter);
    // Each mark is drawn at three quarters of its own alpha.
    const QColor ink = QColor::fromRgbF(0, 0, 0, float(alpha * 0.75));
    QList<TLScalableImage> images;
    for (int rating = 0; rating <= 5; ++rating) {
        // Five places with four gaps: 14 by 13 stars at spacing 1 make an image 74 wide.
        images.append(TLDrawnImage::imageWithSize(QSizeF(5 * w + 4 * spacing, h), true, [&](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            for (int place = 0; place < 5; ++place) {
                const qreal x = place * (w + spacing);
                // For rating 2, places 0 and 1 get stars and places 2 to 4 get dots.
                if (place < rating)
                    painter.drawPolygon(star.translated(x, 0));
                else
                    painter.drawEllipse(dot.translated(x, 0));
            }
        }));
    }
    return images;
}

QString TLRating::starsForRating(int rating)
{
    const int stars = std::clamp(rating, 0, 5);
    // Five characters whatever the rating: 3 gives three filled stars and two outlined ones.
    return QString(stars, QChar(0x2605)) + QString(5 - stars, QChar(0x2606));
}

QString TLRating::nameForRating(int rating)
{
    const int stars = std::clamp(rating, 0, 5);
    if (stars == 0)
        return QCoreApplication::translate("TLRating", "No Rating");
    // The singular needs a text of its own; 7 is clamped and reads "5 Stars".
    if (stars == 1)
        return QCoreApplication::translate("TLRating", "1 Star");
    return QCoreApplication::translate("TLRating", "%1 Stars").arg(stars);
}

void TLRating::setRatingOfMenuItem(platform::MenuItem *item, int rating)
{
    if (!item)
        return;
    // A menu shows its pictures at icon size: the five places of a rating image shrink to
    // specks there, so the stars are text in the menu's own font and colour.
    item->setIcon(QIcon());
    item->setTitle(rating == 0 ? nameForRating(0) : starsForRating(rating));
    item->setToolTip(nameForRating(rating));
    item->setStatusTip(nameForRating(rating));
}

void TLRating::addRatingsToMenu(platform::Menu *menu)
{
    // An item's index is its rating, so only a menu of exactly six items is changed.
    if (!menu || menu->numberOfItems() != 6)
        return;
    for (int rating = 0; rating < 6; ++rating)
        setRatingOfMenuItem(menu->itemAtIndex(rating), rating);
}
