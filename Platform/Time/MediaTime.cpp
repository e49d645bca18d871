/*
 * Does integer arithmetic on times kept as whole units at a scale, and turns them into text and
 * back. Sums, differences and ranges take the scale of their first operand, so the second goes
 * through rescale() and may be rounded there. Products and sums are formed in 128 bits and
 * saturated() brings them back to 64, so an overflow ends at the limit instead of wrapping.
 * Malformed text gives an empty optional.
 */
#include "Platform/Time/MediaTime.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// 128-bit arithmetic keeps products of a 64-bit value and a scale exact.
__extension__ typedef __int128 Wide;

constexpr qint64 maximumScale = std::numeric_limits<qint32>::max();

qint64 saturated(Wide value)
{
    if (value > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// value × to ÷ from, rounded half away from zero, in 128 bits so nothing overflows on the way.
qint64 rescale(qint64 value, qint64 from, qint64 to)
{
    if (from == to)
        return value;
    const Wide product = Wide(value) * to;
    // Division truncates towards zero, so half the divisor is added with the product's sign. From
    // scale 600 to 300, 1 becomes (300 + 300) / 600 = 1 and -1 becomes -1.
    const Wide half = from / 2;
    const Wide rounded = product >= 0 ? (product + half) / from : (product - half) / from;
    return saturated(rounded);
}

std::optional<qint64> parseInteger(const QString &text, bool allowSign)
{
    // Twenty characters hold a sign and the 19 digits of the largest 64-bit value; toLongLong()
    // still refuses 9223372036854775808.
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Checked by hand because toLongLong() would accept spaces around the number.
        if (!(c >= u'0' && c <= u'9') && !(allowSign && i == 0 && (c == u'-' || c == u'+') && text.size() > 1))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

MediaTime MediaTime::convertedToScale(qint64 scale) const
{
    const qint64 target = scale > 0 ? scale : defaultScale;
    return MediaTime{rescale(value, effectiveScale(), target), target, flags};
}

MediaTime MediaTime::fromSeconds(double seconds, qint64 scale)
{
    const qint64 target = scale > 0 ? scale : defaultScale;
    const double units = std::round(seconds * double(target));
    // NaN and infinity, also from a product too large for a double, become time zero.
    if (!std::isfinite(units))
        return MediaTime{0, target, 0};
    // Casting a double outside the 64-bit range is undefined, so both ends are caught before the
    // cast.
    if (units >= 0x1p63)
        return MediaTime{std::numeric_limits<qint64>::max(), target, 0};
    if (units <= -0x1p63)
        return MediaTime{std::numeric_limits<qint64>::min(), target, 0};
    return MediaTime{qint64(units), target, 0};
}

int MediaTime::compare(const MediaTime &a, const MediaTime &b)
{
    // Cross-multiplying avoids any rounding: 1/3 against 333/1000 compares 1000 with 999. It
    // relies on both scales being positive, as effectiveScale() ensures.
    const Wide left = Wide(a.value) * b.effectiveScale();
    const Wide right = Wide(b.value) * a.effectiveScale();
    return left < right ? -1 : (left > right ? 1 : 0);
}

MediaTime operator+(const MediaTime &a, const MediaTime &b)
{
    const qint64 scale = a.effectiveScale();
    // 1/600 + 1/1000 gives 2/600, since b's 0.6 units round to 1.
    return MediaTime{saturated(Wide(a.value) + b.convertedToScale(scale).value), scale, a.flags};
}

MediaTime operator-(const MediaTime &a, const MediaTime &b)
{
    const qint64 scale = a.effectiveScale();
    return MediaTime{saturated(Wide(a.value) - b.convertedToScale(scale).value), scale, a.flags};
}

QString MediaTime::text() const
{
    return QString::number(value) + u'/' + QString::number(effectiveScale());
}

std::optional<MediaTime> MediaTime::fromText(const QString &text)
{
    // A second slash lands in the scale part and fails the digit check there.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const std::optional<qint64> value = parseInteger(text.left(slash), true);
    const std::optional<qint64> scale = parseInteger(text.mid(slash + 1), false);
    if (!value || !scale || *scale <= 0 || *scale > maximumScale)
        return std::nullopt;
    return MediaTime{*value, *scale, 0};
}

MediaTimeRange MediaTimeRange::between(const MediaTime &a, const MediaTime &b)
{
    const qint64 scale = a.effectiveScale();
    // The scale stays a's even when b comes first: 10/600 and 1/100 give start 6/600 and duration
    // 4/600.
    const MediaTime first = (MediaTime::compare(a, b) <= 0 ? a : b).convertedToScale(scale);
    const MediaTime last = (MediaTime::compare(a, b) <= 0 ? b : a).convertedToScale(scale);
    return MediaTimeRange{first, last - first};
}

MediaTimeRange MediaTimeRange::normalized() const
{
    // With a negative duration end() lies before start: 100/600 with -40/600 becomes 60/600 with
    // 40/600.
    return duration.value >= 0 ? *this : between(start, end());
}

QString MediaTimeRange::text() const
{
    return start.text() + u',' + duration.text();
}

std::optional<MediaTimeRange> MediaTimeRange::fromText(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<MediaTime> start = MediaTime::fromText(parts[0]);
    // A negative duration is read as it stands; normalized() is a separate step.
    const std::optional<MediaTime> duration = MediaTime::fromText(parts[1]);
    if (!start || !duration)
        return std::nullopt;
    return MediaTimeRange{*start, *duration};
}

} // namespace platform
