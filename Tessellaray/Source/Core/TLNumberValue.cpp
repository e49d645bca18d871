/*
 * Converts loosely typed values and text to numbers, saturating where a result would not fit.
 * Floats and non-integer values go through doubleValue and are then brought into range by
 * floatFromDouble or integerFromDouble, while integer types take a direct path that keeps all 64
 * bits. The two text readers, leadingIntValue and scanDouble, walk the characters themselves and
 * share the same test for digits.
 */
#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, which would not survive
// the conversion to char in takeDigits.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Moves past a run of ASCII digits, copying them; answers how many there were.
qsizetype takeDigits(QStringView text, qsizetype &at, QByteArray &into)
{
    const qsizetype start = at;
    while (at < text.size() && isDigit(text[at]))
        into.append(char(text[at++].unicode()));
    return at - start;
}

} // namespace

double TLNumberValue::doubleValue(const QVariant &value)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? result : 0.0;
}

float TLNumberValue::floatValue(const QVariant &value)
{
    return floatFromDouble(doubleValue(value));
}

qint64 TLNumberValue::integerValue(const QVariant &value)
{
    // Integer types avoid the detour through double, which holds every whole number exactly only
    // up to 2^53.
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const quint64 unsignedValue = value.toULongLong();
        // Capped before the cast, which would otherwise turn 2^63 into a negative number.
        return qint64(std::min<quint64>(unsignedValue, std::numeric_limits<qint64>::max()));
    }
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    default:
        return integerFromDouble(doubleValue(value));
    }
}

qint32 TLNumberValue::intValue(const QVariant &value)
{
    return qint32(std::clamp<qint64>(integerValue(value), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

qint32 TLNumberValue::leadingIntValue(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    // The running value is capped at 2^32, beyond both 32-bit limits, so a long run of digits
    // cannot overflow and the final clamp still saturates: "99999999999" gives 2147483647.
    qint64 value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        value = std::min<qint64>(value * 10 + (text[at].unicode() - u'0'), qint64(1) << 32);
    return qint32(std::clamp<qint64>(negative ? -value : value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

qint64 TLNumberValue::integerFromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double beyond the range; -2^63 itself still fits.
    if (value >= 0x1p63)
        return std::numeric_limits<qint64>::max();
    if (value < -0x1p63)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

float TLNumberValue::floatFromDouble(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // The range is tested before the cast because converting a double outside the float range is
    // undefined. A NaN fails both tests and stays a NaN.
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

std::optional<double> TLNumberValue::scanDouble(QStringView text, qsizetype *position,
                                                QStringView decimalSeparator)
{
    // Scanning moves a local index, so the caller's position stays where it was when no number is
    // found.
    qsizetype at = *position;
    // The number is rebuilt in the form std::from_chars reads: no leading plus sign, and a point
    // whatever the separator is.
    QByteArray number;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        if (text[at] == u'-')
            number.append('-');
        ++at;
    }
    qsizetype digits = takeDigits(text, at, number);
    if (!decimalSeparator.isEmpty() && text.mid(at).startsWith(decimalSeparator)) {
        qsizetype afterSeparator = at + decimalSeparator.size();
        QByteArray fractionDigits;
        const qsizetype fraction = takeDigits(text, afterSeparator, fractionDigits);
        // A missing whole part is filled in, so with a comma as separator ",5" becomes "0.5". For
        // "5," nothing is added, but the separator is still consumed.
        if (fraction > 0)
            number.append(digits == 0 ? "0." : ".").append(fractionDigits);
        // A separator without a digit on either side is not consumed, and the scan then fails
        // below.
        if (digits + fraction > 0) {
            digits += fraction;
            at = afterSeparator;
        }
    }
    if (digits == 0)
        return std::nullopt;

    bool negativeExponent = false;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        qsizetype exponentAt = at + 1;
        QByteArray exponent("e");
        if (exponentAt < text.size() && (text[exponentAt] == u'+' || text[exponentAt] == u'-')) {
            negativeExponent = text[exponentAt] == u'-';
            exponent.append(char(text[exponentAt++].unicode()));
        }
        // An "e" without digits is not part of the number.
        if (takeDigits(text, exponentAt, exponent) > 0) {
            number.append(exponent);
            at = exponentAt;
        } else {
            // The sign belonged to a rejected exponent: "5e-" reads as 5 and leaves the position
            // at the "e".
            negativeExponent = false;
        }
    }

    double result = 0.0;
    const char *begin = number.constData();
    const char *end = begin + number.size();
    const auto [stop, error] = std::from_chars(begin, end, result);
    // std::from_chars stores no value on a range error, so one is made here: "1e999" gives
    // infinity and "-1e-999" gives -0.
    if (error == std::errc::result_out_of_range) {
        const bool negative = number.startsWith('-');
        result = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            result = -result;
    } else if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    *position = at;
    return result;
}
