#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The display text of one metadata value, by its key: units, rounding, enumerated values,
// dates and angles. Values of an unexpected type take their plain text form, never fail.
// Any thread.
class TLPropertyFormatter
{
public:
    TLPropertyFormatter() = delete;

    // nullopt when the key gets no row (a rule leaves it out, or a date that reads as none).
    // The text is not yet cleaned of white space. Lists take the list rules, everything else
    // the rules of single values; the "Tracks" list is not a value and gives nullopt here.
    static std::optional<QString> displayText(const QString &key, const QVariant &value);

    // A text of the program's string table, the English text itself when it has no entry.
    static QString localized(const char *text);

    // The plain text form of any value: numbers in their shortest exact form, dates in UTC,
    // data in hexadecimal, lists and dictionaries in brackets.
    static QString description(const QVariant &value);
    static bool isNumber(const QVariant &value);
    // The number read as a signed or unsigned 16-bit integer, as metadata codes are: wrapped
    // like a C conversion; values that are no number, or no finite one, read 0.
    static qint16 int16Value(const QVariant &value);
    static quint16 uint16Value(const QVariant &value);
    // 0 for a value that is no number.
    static double doubleValue(const QVariant &value);
    // The text without the characters at either end that the test picks out.
    static QString trimmed(const QString &text, bool (*isTrimmed)(QChar));
    // "%g" of a number: six significant digits, the shorter of fixed and exponent form.
    static QString g(double number);
    // The latitude and longitude at the start of an ISO 6709 text ("+48.8577+002.2950+035/");
    // nullopt when the text does not start with two numbers.
    static std::optional<std::pair<double, double>> iso6709Coordinates(const QString &text);
    // A location in signed decimal degrees for a map search, keeping a tenth of a metre:
    // up to six decimals, without trailing zeros.
    static QString mapDegrees(double degrees);
};
