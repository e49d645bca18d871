#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// A time on a movie's timeline, or a length: value ÷ timeScale seconds. The scale is the
// number of units per second (600 for most movies); the flags travel with the time unread.
// Texts made from a time read a scale of 0 as 600. Equality compares the three fields as
// they stand: 1/1 and 600/600 are one second each but not equal records; compare() compares
// the moments.
struct MediaTime
{
    static constexpr qint64 defaultScale = 600;

    qint64 value = 0;
    qint64 timeScale = 0;
    qint64 flags = 0;

    friend bool operator==(const MediaTime &, const MediaTime &) = default;

    qint64 effectiveScale() const { return timeScale > 0 ? timeScale : defaultScale; }
    double seconds() const { return double(value) / double(effectiveScale()); }
    // The same moment at another scale, rounded to the nearest unit (halves away from zero);
    // the flags are kept. Values beyond 64 bits saturate.
    MediaTime convertedToScale(qint64 scale) const;
    static MediaTime fromSeconds(double seconds, qint64 scale = defaultScale);

    // -1, 0 or 1 as a comes before, with or after b, exactly, whatever their scales.
    static int compare(const MediaTime &a, const MediaTime &b);
    // Sum and difference at a's scale (b converted to it); a's flags are kept.
    friend MediaTime operator+(const MediaTime &a, const MediaTime &b);
    friend MediaTime operator-(const MediaTime &a, const MediaTime &b);

    // The one text form of a time, "value/scale" ("3600/600"); a scale of 0 is written as 600.
    QString text() const;
    // Reads "value/scale" (optional sign on the value, a scale from 1 to 2^31 - 1, nothing
    // else around them); nothing for any other text.
    static std::optional<MediaTime> fromText(const QString &text);
};

// A stretch of a movie's timeline: a start and a duration.
struct MediaTimeRange
{
    MediaTime start;
    MediaTime duration;

    friend bool operator==(const MediaTimeRange &, const MediaTimeRange &) = default;

    MediaTime end() const { return start + duration; }
    bool isEmpty() const { return duration.value == 0; }
    // The range from the earlier to the later of two times, at a's scale: a selection whose
    // end was placed before its start reads as the stretch between them.
    static MediaTimeRange between(const MediaTime &a, const MediaTime &b);
    // This range with a negative duration turned into the same stretch the right way round.
    MediaTimeRange normalized() const;

    // "start/scale,duration/scale".
    QString text() const;
    static std::optional<MediaTimeRange> fromText(const QString &text);
};

} // namespace platform
