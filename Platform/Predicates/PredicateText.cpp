/*
 * Writes the pieces of a predicate as text: key paths, operators, comparison options and
 * constants. Each function is a plain conversion of its argument, and the only shared data is the
 * fixed word list. keyPath() asks isReservedWord() which names need a mark. constant() picks a
 * spelling by the variant's type, hands strings to quoted() and calls itself for dates and list
 * elements.
 */
#include "Platform/Predicates/PredicateText.h"

#include "Platform/Values/PropertyListValue.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace platform {

// Upper-cases the word before the lookup, so "in", "In" and "IN" are all found; the entries must
// therefore stay upper case.
bool PredicateText::isReservedWord(const QString &word)
{
    static const QStringList words{
        QStringLiteral("AND"),           QStringLiteral("OR"),
        QStringLiteral("NOT"),           QStringLiteral("IN"),
        QStringLiteral("LIKE"),          QStringLiteral("CONTAINS"),
        QStringLiteral("BEGINSWITH"),    QStringLiteral("ENDSWITH"),
        QStringLiteral("MATCHES"),       QStringLiteral("ANY"),
        QStringLiteral("SOME"),          QStringLiteral("ALL"),
        QStringLiteral("NONE"),          QStringLiteral("BETWEEN"),
        QStringLiteral("TRUEPREDICATE"), QStringLiteral("FALSEPREDICATE"),
        QStringLiteral("YES"),           QStringLiteral("NO"),
        QStringLiteral("TRUE"),          QStringLiteral("FALSE"),
        QStringLiteral("NIL"),           QStringLiteral("NULL"),
        QStringLiteral("CAST"),          QStringLiteral("SELF"),
    };
    return words.contains(word.toUpper());
}

// Marks names one by one, since only a whole name can be a reserved word: "order.in.size" becomes
// "order.#in.size", while "index" stays as it is.
QString PredicateText::keyPath(const QString &keyPath)
{
    QStringList names = keyPath.split(QLatin1Char('.'));
    for (QString &name : names) {
        if (isReservedWord(name))
            name.prepend(QLatin1Char('#'));
    }
    return names.join(QLatin1Char('.'));
}

QString PredicateText::operatorName(Predicate::Operator op)
{
    using Op = Predicate::Operator;
    switch (op) {
    case Op::Equal:
        return QStringLiteral("==");
    case Op::NotEqual:
        return QStringLiteral("!=");
    case Op::Less:
        return QStringLiteral("<");
    case Op::LessOrEqual:
        return QStringLiteral("<=");
    case Op::Greater:
        return QStringLiteral(">");
    case Op::GreaterOrEqual:
        return QStringLiteral(">=");
    case Op::Contains:
        return QStringLiteral("CONTAINS");
    case Op::BeginsWith:
        return QStringLiteral("BEGINSWITH");
    case Op::EndsWith:
        return QStringLiteral("ENDSWITH");
    case Op::Like:
        return QStringLiteral("LIKE");
    case Op::In:
        return QStringLiteral("IN");
    }
    // Reached only by a value that no case names; without a default the compiler can point out an
    // enumerator added later.
    return {};
}

QString PredicateText::options(Predicate::Options options)
{
    if (!options)
        return {};
    QString text = QStringLiteral("[");
    if (options.testFlag(ValueComparison::CaseInsensitive))
        text += QLatin1Char('c');
    if (options.testFlag(ValueComparison::DiacriticInsensitive))
        text += QLatin1Char('d');
    return text + QLatin1Char(']');
}

// Escapes the backslash as well as the quote, so that a backslash followed by n in the string
// stays distinct from a line feed: the first becomes \\n, the second \n.
QString PredicateText::quoted(const QString &string)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : string) {
        switch (c.unicode()) {
        case '"':
            text += QLatin1String("\\\"");
            break;
        case '\\':
            text += QLatin1String("\\\\");
            break;
        case '\n':
            text += QLatin1String("\\n");
            break;
        case '\r':
            text += QLatin1String("\\r");
            break;
        case '\t':
            text += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                text += c;
        }
    }
    return text + QLatin1Char('"');
}

// Goes by the exact type id and converts nothing first; a type without a case, like an invalid
// variant, comes out as NIL.
QString PredicateText::constant(const QVariant &constant)
{
    switch (constant.typeId()) {
    case QMetaType::Bool:
        return constant.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return constant.toString();
    case QMetaType::Double: {
        // The shortest text that reads back as the same double, with a point so that it reads
        // back as a real.
        QString text = QString::number(constant.toDouble(), 'g', QLocale::FloatingPointShortest);
        // 3.0 is first printed as "3" and gains ".0"; 0.5 has its point and 1e+30 its exponent, so
        // both stay.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QLatin1String(".0");
        return text;
    }
    case QMetaType::QString:
        return quoted(constant.toString());
    case QMetaType::QDateTime:
        return QStringLiteral("CAST(%1, %2)")
            .arg(PredicateText::constant(PropertyListValue::referenceSeconds(constant.toDateTime())),
                 quoted(dateClassName()));
    case QMetaType::QVariantList: {
        // Elements recurse, so a list inside a list gives nested braces, and an empty list gives
        // {}.
        QStringList elements;
        for (const QVariant &element : constant.toList())
            elements.append(PredicateText::constant(element));
        return QLatin1Char('{') + elements.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    default:
        return QStringLiteral("NIL");
    }
}

} // namespace platform
