/*
 * Sorts QVariants by stored type into the kinds a property list can hold, and does the date, hex
 * digit and size arithmetic that goes with them. The functions are static and keep no state, so
 * they can be called in any order. A value that fits no kind comes out as Unsupported, and
 * typeName() then supplies the words for the error message.
 */
#include "Platform/Values/PropertyListValue.h"

#include "Platform/Values/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceDateMSecs = 978307200000;

// Keeps the milliseconds (plus the reference offset) inside qint64, about 285,000 centuries.
constexpr double largestReferenceSeconds = 9.0e15;

} // namespace

PropertyListValue::Kind PropertyListValue::kind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    case QMetaType::QVariantList:
        return Kind::Array;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? Kind::Date : Kind::Unsupported;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Kind::Integer;
    // The value decides here, not the type: a quint64 holding 5 is an Integer, and only one above
    // INT64_MAX is an UnsignedInteger.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max()) ? Kind::UnsignedInteger
                                                                                 : Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    default:
        return value.metaType() == QMetaType::fromType<PropertyListUid>() ? Kind::Uid : Kind::Unsupported;
    }
}

QDateTime PropertyListValue::dateFromReferenceSeconds(double seconds)
{
    // Tested before the conversion, because llround() has no defined result for NaN or for numbers
    // outside its range. At the limit, 9.0e15 seconds give 9.0e18 milliseconds, still below the
    // qint64 maximum of about 9.22e18.
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestReferenceSeconds)
        return {};
    const auto msecs = qint64(std::llround(seconds * 1000.0)) + referenceDateMSecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

double PropertyListValue::referenceSeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

int PropertyListValue::hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

quint64 PropertyListValue::unfoldedSizeLimit(qsizetype inputSize)
{
    const auto size = quint64(std::max<qsizetype>(inputSize, 0));
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    // Dividing first keeps the product from wrapping round to a small limit; a huge input gets the
    // largest quint64 instead.
    return size > largest / unfoldingFactor ? largest : size * unfoldingFactor;
}

quint64 PropertyListValue::unfoldedSize(const QVariant &scalar)
{
    switch (scalar.typeId()) {
    case QMetaType::QString:
        // A QString holds two bytes per UTF-16 unit: 40 units are 80 bytes, which cost 1 + 5 = 6.
        return 1 + quint64(scalar.toString().size()) * 2 / 16;
    case QMetaType::QByteArray:
        return 1 + quint64(scalar.toByteArray().size()) / 16;
    default:
        return 1;
    }
}

QString PropertyListValue::typeName(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("an empty value");
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("an invalid date");
    return QString::fromLatin1(value.metaType().name());
}

} // namespace platform
