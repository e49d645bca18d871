#pragma once

#include "Platform/Time/MediaTime.h"

#include <QFont>
#include <QString>

#include <optional>

class QImage;

// Text key of a QImage that marks it as a template image: only its alpha counts, and
// whoever draws it chooses the colour.
inline constexpr char TLTemplateImageKey[] = "TLTemplate";

// Texts made from numbers and read back: movie times, angles, fractions, remaining times.
// Nothing here raises or logs; bad input gives an empty string (isNull() for "none").
class TLString
{
public:
    // "HH:MM:SS" or, with a non-zero frame length, "HH:MM:SS.FF"; "-" in front of negative
    // times. Hours and frames widen beyond two digits when they need to.
    static QString stringWithMovieTime(const platform::MediaTime &time, qint32 frameLength);
    // The same numbers without leading zero hours and minutes: "1:02:03.15", "1:03", "0:05".
    static QString stringWithAbbreviatedMovieTime(const platform::MediaTime &time, qint32 frameLength);
    // "00:01:05.12" becomes "1:05.12", "00:00:05" becomes "0:05".
    static QString displayStringForMovieTimeString(const QString &string);
    // Reads "h:m:s.f" (fewer fields allowed; bare digits are grouped in pairs from the
    // right) at the given scale, where frame f lasts frameLength units. A scale of 0 is 600.
    static platform::MediaTime movieTimeValueWithScale(const QString &string, qint64 scale,
                                                       qint32 frameLength);

    // 12.5125 gives 12° 30' 45", with one decimal for the seconds when they have a tenth.
    static QString stringWithDecimalDegrees(double degrees);
    // Exposure-time style fractions: 0.004 gives "1/250", 2.5 gives "5/2", 10 gives "10".
    static QString stringWithDerivedFractionForDouble(double value);
    // "1 hour 2 minutes remaining"; a null string when the time rounds to no whole second.
    static QString stringWithTimeRemaining(double seconds);

    // The text drawn in black on transparent at the origin, sized as the text is laid out
    // with the font (by default the application font at 36 pixels), rendered for the
    // sharpest attached screen and marked with TLTemplateImageKey. An empty text gives a
    // null image of size 0 by 0.
    static QImage templateImageWithFont(const QString &string,
                                        const std::optional<QFont> &font = std::nullopt);

    // The string without any character that occurs in characters, wherever it stands.
    static QString stringByRemovingCharactersInSet(const QString &string, const QString &characters);
};
