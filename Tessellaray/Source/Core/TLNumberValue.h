#pragma once

#include <QStringView>
#include <QVariant>

#include <optional>

// Numbers out of the values that bindings and fields hand over: integers, reals, booleans
// and numeric text. Anything else, no value included, reads as 0, and so does text that is
// not a number. Conversions to integers truncate toward zero and saturate at the type's
// limits (a NaN gives 0), so no input can overflow.
class TLNumberValue
{
public:
    static double doubleValue(const QVariant &value);
    static float floatValue(const QVariant &value);
    static qint64 integerValue(const QVariant &value);
    static qint32 intValue(const QVariant &value);
    // The whole number that text starts with, after white space and an optional sign, as
    // stored numeric text is read: "12abc" reads 12, "abc" 0; saturates at the 32-bit limits.
    static qint32 leadingIntValue(QStringView text);

    static qint64 integerFromDouble(double value);
    // Beyond the float range gives an infinity.
    static float floatFromDouble(double value);

    // Reads a decimal number that starts at *position: an optional sign, digits with at most
    // one decimal separator (at least one digit in all), then an optional exponent. Nothing
    // is skipped. On success *position moves past the number; too large a number reads as an
    // infinity, too small a one as 0.
    static std::optional<double> scanDouble(QStringView text, qsizetype *position,
                                            QStringView decimalSeparator);
};
