/*
 * Compares loosely typed values by first sorting them into kinds. kindOf() names the kind, and
 * equal(), order() and sortOrder() go on to the values only when both kinds agree. Numbers then
 * meet in compareNumbers() and strings are passed through folded(), while lists are walked element
 * by element in equal() alone. matchesWildcards() stands apart and takes its two strings as they
 * are given. Nothing is kept between calls.
 */
#include "Platform/Predicates/ValueComparison.h"

#include <QDateTime>

namespace platform {

namespace {

bool isSignedInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Bool: // as 0 or 1
        return true;
    default:
        return false;
    }
}

bool isUnsignedInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of the enumerators is the sort order between kinds: sortOrder() compares them as
// integers, so moving one changes how mixed values sort.
enum class Kind { Missing, Number, String, Date, Other };

Kind kindOf(const QVariant &v)
{
    // A typed variant that holds no value is missing too, except a string: that one counts as a
    // string and equals "".
    if (!v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString))
        return Kind::Missing;
    if (ValueComparison::isNumber(v) || v.typeId() == QMetaType::Bool)
        return Kind::Number;
    if (v.typeId() == QMetaType::QString)
        return Kind::String;
    if (v.typeId() == QMetaType::QDateTime)
        return Kind::Date;
    return Kind::Other;
}

} // namespace

bool ValueComparison::isNumber(const QVariant &value)
{
    // isSignedInteger() accepts booleans, so they have to be ruled out here.
    return value.typeId() != QMetaType::Bool &&
           (isSignedInteger(value) || isUnsignedInteger(value) || value.typeId() == QMetaType::Double ||
            value.typeId() == QMetaType::Float);
}

int ValueComparison::compareNumbers(const QVariant &a, const QVariant &b)
{
    const bool aInteger = isSignedInteger(a) || isUnsignedInteger(a);
    const bool bInteger = isSignedInteger(b) || isUnsignedInteger(b);
    // One real is enough to compare both as doubles, so 2 equals 2.0; pairs of integers stay out
    // of here because doubles blur them above 2^53.
    if (!aInteger || !bInteger)
        return threeWay(a.toDouble(), b.toDouble());
    const auto negative = [](const QVariant &v) { return isSignedInteger(v) && v.toLongLong() < 0; };
    // The sign is settled before the unsigned comparison below, where -1 would turn into
    // 18446744073709551615. Two negatives are both of signed types, so they fit qint64.
    if (negative(a) || negative(b)) {
        if (negative(a) != negative(b))
            return negative(a) ? -1 : 1;
        return threeWay(a.toLongLong(), b.toLongLong());
    }
    return threeWay(a.toULongLong(), b.toULongLong());
}

bool ValueComparison::isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

bool ValueComparison::equal(const QVariant &a, const QVariant &b, Options options)
{
    const Kind kind = kindOf(a);
    if (kind != kindOf(b))
        return false;
    switch (kind) {
    case Kind::Missing:
        return true;
    case Kind::Number:
        return compareNumbers(a, b) == 0;
    case Kind::String:
        return folded(a.toString(), options) == folded(b.toString(), options);
    case Kind::Date:
        return a.toDateTime() == b.toDateTime();
    case Kind::Other:
        break;
    }
    // Both list types meet as variant lists, so a QStringList can equal a QVariantList of the same
    // strings. Unequal lengths make std::equal answer false, and the options reach nested lists.
    if (isList(a) && isList(b)) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        return std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(),
                          [options](const QVariant &i, const QVariant &j) { return equal(i, j, options); });
    }
    return a == b;
}

std::optional<int> ValueComparison::order(const QVariant &a, const QVariant &b, Options options)
{
    const Kind kind = kindOf(a);
    if (kind != kindOf(b))
        return std::nullopt;
    switch (kind) {
    case Kind::Number:
        return compareNumbers(a, b);
    case Kind::String:
        return threeWay(folded(a.toString(), options).compare(folded(b.toString(), options)), 0);
    case Kind::Date:
        return threeWay(a.toDateTime(), b.toDateTime());
    case Kind::Missing:
    case Kind::Other:
        break;
    }
    return std::nullopt;
}

int ValueComparison::sortOrder(const QVariant &a, const QVariant &b)
{
    const Kind first = kindOf(a);
    const Kind second = kindOf(b);
    if (first != second)
        return threeWay(int(first), int(second));
    // Two missing values, or two of kind Other, have no order and count as ties.
    return order(a, b).value_or(0);
}

QString ValueComparison::folded(const QString &string, Options options)
{
    if (!options)
        return string;
    QString result = string;
    if (options.testFlag(DiacriticInsensitive)) {
        // Decomposing splits "é" into "e" and a combining accent, which the filter then drops. The
        // result stays decomposed, so both sides of a comparison need the same options.
        result = result.normalized(QString::NormalizationForm_D);
        result.removeIf([](QChar c) {
            const QChar::Category category = c.category();
            return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                   category == QChar::Mark_Enclosing;
        });
    }
    if (options.testFlag(CaseInsensitive))
        result = result.toCaseFolded();
    return result;
}

bool ValueComparison::matchesWildcards(const QString &text, const QString &pattern)
{
    // Whole characters, so that "?" never takes half of a surrogate pair.
    const QList<uint> t = text.toUcs4();
    const QList<uint> p = pattern.toUcs4();
    qsizetype ti = 0;
    qsizetype pi = 0;
    // Where the last "*" stood and where the text was then: on a mismatch the star takes one
    // more character. Only the last star ever needs to grow, so there is no deeper backtracking.
    qsizetype starAt = -1;
    qsizetype starText = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p.at(pi) == '*') {
            starAt = pi++;
            starText = ti;
        } else if (pi < p.size() && (p.at(pi) == '?' || p.at(pi) == t.at(ti))) {
            ++pi;
            ++ti;
        } else if (starAt >= 0) {
            // With "*b" and "abcb" the star first takes "a" and b matches at position 1, but text
            // is left over; the star then grows to "abc" and the last b completes the match.
            pi = starAt + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may stand for nothing, can remain: "ab**" matches
    // "ab", "ab?" does not.
    while (pi < p.size() && p.at(pi) == '*')
        ++pi;
    return pi == p.size();
}

} // namespace platform
