/*
 * Passes text through unchanged in both directions and limits only typing, by length first and
 * then character by character.
 */
#include "Tessellaray/Source/Movie/TLMovieStringFormatter.h"

QString TLMovieStringFormatter::stringForObjectValue(const QVariant &object) const
{
    return object.toString();
}

bool TLMovieStringFormatter::getObjectValue(QVariant *object, const QString &string, QString *) const
{
    if (object)
        *object = string;
    return true;
}

bool TLMovieStringFormatter::isPartialStringValid(const QString &partialString, QString *, QString *) const
{
    if (partialString.size() > maximumLength)
        return false;
    static const QString allowed = QStringLiteral("+-0123456789:.");
    // Order is not checked, so an empty text and "::+" both pass.
    for (const QChar c : partialString) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}
