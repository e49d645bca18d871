#pragma once

#include <QDateTime>
#include <QString>

// Date conversions and the display styles of the metadata views, the log panel and names.
// The description functions write the date's local time in the default QLocale. Their
// styles: short and long are the locale's own (long without the weekday, long time with
// the zone); medium date is the long date with abbreviated month names ("Jan 5, 2024"),
// medium time the long time without the zone.
class TLDate
{
public:
    // 1904-01-01 00:00:00 UTC, the origin of the classic 8-byte date-time records.
    static QDateTime dateForJan1904();

    // Exif-style "yyyy:MM:dd HH:mm:ss" read as local time (returned in UTC). Invalid for
    // "0000:00:00 00:00:00" and for any text that does not match the pattern.
    static QDateTime dateWithMetadataDateString(const QString &text);

    // IPTC "yyyyMMddHHmmss", optionally followed by a zone "+hhmm"/"-hhmm": the wall-clock
    // time in the medium style, then the zone's abbreviation ("GMT+2"). Any other text comes
    // back unchanged.
    static QString descriptionForIPTCDateString(const QString &text);

    static QString descriptionWithLongFormat(const QDateTime &date);
    static QString descriptionWithLongFormatDateOnly(const QDateTime &date);
    static QString descriptionWithMediumFormat(const QDateTime &date);
    static QString descriptionWithMediumFormatTimeOnly(const QDateTime &date);
    static QString descriptionWithShortFormat(const QDateTime &date);
    static QString descriptionWithShortFormatDateOnly(const QDateTime &date);

    // Seconds since dateForJan1904() × 65536, truncated. Dates before 1904 and invalid dates
    // cannot be written and give 0, which reads back as no date.
    static quint64 UTCDateTime(const QDateTime &date);
    // The reverse, to whole seconds; 0 gives an invalid date.
    static QDateTime dateWithUTCDateTime(quint64 record);
};
