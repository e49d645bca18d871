#pragma once

#include <QFlags>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

// How predicates and sort descriptors compare the values objects answer: numbers by value
// whatever their type (a boolean counts as 0 or 1, as stored flags come back either way),
// strings by their code units unless options fold them, dates by their instant. A missing value
// (an invalid QVariant) equals only another missing value. Every function may run on any thread.
class ValueComparison
{
public:
    enum Option {
        CaseInsensitive = 0x1,      // "[c]"
        DiacriticInsensitive = 0x2, // "[d]"
    };
    Q_DECLARE_FLAGS(Options, Option)

    // An integer or a real of any type; a boolean is not one.
    static bool isNumber(const QVariant &value);
    // Negative, 0 or positive for two numbers (or booleans): integers exactly, also across
    // signedness, anything with a fraction as doubles.
    static int compareNumbers(const QVariant &a, const QVariant &b);
    // A QVariantList or a QStringList.
    static bool isList(const QVariant &value);

    static bool equal(const QVariant &a, const QVariant &b, Options options = {});
    // Negative, 0 or positive for two numbers, two strings or two dates; none for values of
    // different kinds or missing values.
    static std::optional<int> order(const QVariant &a, const QVariant &b, Options options = {});
    // A total order for sorting: missing values first, then numbers, strings, dates and anything
    // else, each kind in its own order (values of other kinds are equal among themselves).
    static int sortOrder(const QVariant &a, const QVariant &b);

    // The string as the options compare it: case folded, combining marks removed.
    static QString folded(const QString &string, Options options);
    // Whether the whole text matches the pattern, where "*" stands for any run of characters
    // and "?" for exactly one. Neither is folded here. Linear in memory, at most
    // text × pattern steps.
    static bool matchesWildcards(const QString &text, const QString &pattern);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ValueComparison::Options)

} // namespace platform
