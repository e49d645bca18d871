#pragma once

#include <QString>

// A file's rating, 0 (unrated) to 5 stars, kept in the extended attribute
// "com.tessellaray.Tessellaray.Rating" as decimal text without terminator. The star images and
// the Rating menu are drawn elsewhere.
class TLRating
{
public:
    static const QString attributeName;

    TLRating() = delete;

    // The attribute's text read as a whole number and kept as a signed 8-bit value (values
    // outside 0 to 5 are not clamped); 0 without the attribute.
    static qint8 ratingForFileAtPath(const QString &path);
    // Writes the rating (removes the attribute for 0). false without a path, for a file the
    // user may not write, and when the file system refuses the attribute.
    static bool setRating(int rating, const QString &path);
};
