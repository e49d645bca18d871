#pragma once

#include "Shared/TLImageExtensions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Menu;
class MenuItem;
}

// A file's rating, 0 (unrated) to 5 stars, kept in the extended attribute
// "com.tessellaray.Tessellaray.Rating" as decimal text without terminator; and the star
// images of ratings (template images: five places, stars from the left, dots after them).
// Images and menus: main thread only.
class TLRating
{
public:
    static const QString attributeName;

    TLRating() = delete;

    // The attribute's text read as a whole number and kept as a signed 8-bit value (values
    // outside 0 to 5 are not clamped); 0 without the attribute.
    static qint8 ratingForFileAtPath(const QString &path);
    // The same of the attribute's value, read already (nullopt: no attribute).
    static qint8 ratingForAttribute(const std::optional<QByteArray> &value);
    // Writes the rating (removes the attribute for 0). false without a path, for a file the
    // user may not write, and when the file system refuses the attribute.
    [[nodiscard]] static bool setRating(int rating, const QString &path);

    // The images of ratings 0 to 5; a rating outside is clamped. Normal 74 by 13 points,
    // large 254 by 43 (the bezel), small 69 by 12, reversed: small, opaque and white (null
    // when it could not be made).
    static TLScalableImage imageForRating(int rating);
    static TLScalableImage largeImageForRating(int rating);
    static TLScalableImage smallImageForRating(int rating);
    static TLScalableImage reversedImageForRating(int rating);
    // Six images, ratings 0 to 5, of stars of that size with that spacing and alpha.
    static QList<TLScalableImage> imagesWithSize(QSizeF starSize, qreal spacing, qreal alpha);
    // What a rating reads as where a picture would be too small to tell (menus and pop-ups
    // draw their pictures at icon size): five places, filled stars from the left and empty
    // ones after them ("★★★☆☆"); and its name for tool tips and screen readers ("3 Stars",
    // "No Rating"). A rating outside 0 to 5 is clamped.
    static QString starsForRating(int rating);
    static QString nameForRating(int rating);
    // A rating menu's item: the stars as its title ("No Rating" for 0), the name as its tool
    // tip, no picture.
    static void setRatingOfMenuItem(platform::MenuItem *item, int rating);
    // A menu of exactly six items gets ratings 0 to 5 in item order; other menus stay as
    // they are.
    static void addRatingsToMenu(platform::Menu *menu);
};
