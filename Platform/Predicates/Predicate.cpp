/*
 * Builds, prints, compares and evaluates trees of conditions on objects. A Predicate holds a
 * shared pointer to a constant node, so copies are cheap and subtrees can be shared. The factories
 * check and normalize their input before a node exists, and the later steps rely on that without
 * checking again. evaluate() walks the tree, reads values through valueAt() and passes them to
 * compare(), which leaves the rules of equality and order to ValueComparison.
 */
#include "Platform/Predicates/Predicate.h"

#include "Platform/Errors/Precondition.h"
#include "Platform/Predicates/PredicateParser.h"
#include "Platform/Predicates/PredicateText.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPredicates, "tl.platform.predicates")

namespace platform {

// One shape serves all kinds of node, and the type tells which fields count. A comparison uses
// everything but the subpredicates; And and Or use only the subpredicates, any number of them; Not
// holds exactly one. The defaults describe an And of nothing, which is true for every object.
struct Predicate::Node
{
    Type type = Type::And;
    QString keyPath;
    Operator op = Operator::Equal;
    QVariant constant;
    Options options;
    Modifier modifier = Modifier::Direct;
    QList<Predicate> subpredicates;
};

namespace {

// May stand as the last name of a key path: "keywords.@count" is the number of elements under
// "keywords".
const QString countOperator = QStringLiteral("@count");

// Constants are kept in one form per kind, so that equal trees compare equal and the text form
// reads back to the same kinds: qint64 (quint64 only above its range), double, QString, UTC
// QDateTime, bool, missing, and lists of those.
std::optional<QVariant> normalizedScalar(const QVariant &value)
{
    // A missing value is a valid constant, returned as an invalid QVariant inside a filled
    // optional. An empty optional means something else: that the value cannot be a constant.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QVariant(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const quint64 number = value.toULongLong();
        // An unsigned 5 and a signed 5 both end up as qint64, so the trees built from them are
        // equal.
        if (number <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant(qint64(number));
        return QVariant(number);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN and the infinities are refused; NaN could not be placed in any order.
        if (!std::isfinite(number))
            return std::nullopt;
        return QVariant(number);
    }
    case QMetaType::QString:
        return QVariant(value.toString().isNull() ? QString(QLatin1String("")) : value.toString());
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return std::nullopt;
        // The same instant given in two time zones is stored as one constant.
        return QVariant(date.toUTC());
    }
    default:
        // Other types are refused. This also catches a list inside a list, since the elements of a
        // list come through here one by one.
        return std::nullopt;
    }
}

// The operator and the form of the constant must fit: In takes a list and nothing else, and every
// other operator takes a single value. One element that cannot be normalized refuses the whole
// list, while an empty list is accepted and matches nothing.
std::optional<QVariant> normalizedConstant(const QVariant &value, Predicate::Operator op)
{
    if (!ValueComparison::isList(value)) {
        if (op == Predicate::Operator::In)
            return std::nullopt;
        return normalizedScalar(value);
    }
    if (op != Predicate::Operator::In)
        return std::nullopt;
    QVariantList list;
    for (const QVariant &element : value.toList()) {
        const std::optional<QVariant> normalized = normalizedScalar(element);
        if (!normalized)
            return std::nullopt;
        list.append(*normalized);
    }
    return QVariant(list);
}

bool sameConstant(const QVariant &a, const QVariant &b)
{
    // The types are compared first because QVariant's own comparison converts between numbers: it
    // would call the integer 1 and the double 1.0 equal, though they are different constants here.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        // Passing both ends of each list makes lists of different length unequal; the elements go
        // through the same type check.
        return std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(), sameConstant);
    }
    return a == b;
}

bool isName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // Only ASCII letters, digits and the underscore count, and a digit may not come first:
        // "a1" is a name, "1a" is not.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QVariant valueAt(const KeyValueCoding &object, const QString &keyPath)
{
    if (!keyPath.endsWith(countOperator))
        return object.valueForKeyPath(keyPath);
    // Drops the operator and the dot before it: "keywords.@count" has 15 characters, less 6 and 1
    // leaves the 8 of "keywords". This needs a name in front of the operator, which
    // isValidKeyPath() demands.
    const QVariant counted = object.valueForKeyPath(keyPath.left(keyPath.size() - countOperator.size() - 1));
    // A missing value counts as 0 elements, so a test for an empty relationship also matches
    // objects without one. A value that is there but is no list has no count and yields a missing
    // value below.
    if (!counted.isValid() || counted.isNull())
        return QVariant(qint64(0));
    if (ValueComparison::isList(counted))
        return QVariant(qint64(counted.toList().size()));
    return QVariant();
}

bool compare(const QVariant &value, Predicate::Operator op, const QVariant &constant,
             Predicate::Options options)
{
    using Op = Predicate::Operator;
    // Where the two sides have no order the answer is false whatever the operator, so Less and
    // GreaterOrEqual can both fail for the same value.
    const auto ordered = [&](auto accept) {
        const std::optional<int> order = ValueComparison::order(value, constant, options);
        return order && accept(*order);
    };
    // The text operators need strings on both sides. Numbers are not turned into text, so such a
    // comparison is simply false.
    const bool strings = value.typeId() == QMetaType::QString && constant.typeId() == QMetaType::QString;
    switch (op) {
    case Op::Equal:
        return ValueComparison::equal(value, constant, options);
    case Op::NotEqual:
        // The exact opposite of Equal, so one of the two holds for every value.
        return !ValueComparison::equal(value, constant, options);
    case Op::Less:
        return ordered([](int order) { return order < 0; });
    case Op::LessOrEqual:
        return ordered([](int order) { return order <= 0; });
    case Op::Greater:
        return ordered([](int order) { return order > 0; });
    case Op::GreaterOrEqual:
        return ordered([](int order) { return order >= 0; });
    case Op::Contains:
        // On a list this asks for an equal element, on a string for a part of the text. The list
        // ["red", "blue"] does not contain "re", but the string "red" does.
        if (ValueComparison::isList(value)) {
            const QVariantList elements = value.toList();
            return std::any_of(elements.cbegin(), elements.cend(), [&](const QVariant &element) {
                return ValueComparison::equal(element, constant, options);
            });
        }
        return strings && ValueComparison::folded(value.toString(), options)
                              .contains(ValueComparison::folded(constant.toString(), options));
    case Op::BeginsWith:
        return strings && ValueComparison::folded(value.toString(), options)
                              .startsWith(ValueComparison::folded(constant.toString(), options));
    case Op::EndsWith:
        return strings && ValueComparison::folded(value.toString(), options)
                              .endsWith(ValueComparison::folded(constant.toString(), options));
    case Op::Like:
        // The pattern is folded with the same options as the value; folding one side only would
        // make matching texts differ.
        return strings &&
               ValueComparison::matchesWildcards(ValueComparison::folded(value.toString(), options),
                                                 ValueComparison::folded(constant.toString(), options));
    case Op::In: {
        // The reverse of Contains: here the constant is the list and the object's value is looked
        // for in it.
        const QVariantList elements = constant.toList();
        return std::any_of(elements.cbegin(), elements.cend(), [&](const QVariant &element) {
            return ValueComparison::equal(value, element, options);
        });
    }
    }
    return false;
}

} // namespace

Predicate::Predicate() : m_node(std::make_shared<Node>()) {}

Predicate::Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Predicate Predicate::truePredicate()
{
    return Predicate();
}

Predicate Predicate::falsePredicate()
{
    auto node = std::make_shared<Node>();
    // An Or without subpredicates has none that can be true, so it is false for every object.
    node->type = Type::Or;
    return Predicate(std::move(node));
}

// Every comparison should be made here, because the check of the key path and the normal form of
// the constant are what valueAt(), compare() and operator== build on. Bad input is reported
// through Precondition::fail(); if that returns, the caller gets a predicate that is false for
// every object.
Predicate Predicate::comparison(const QString &keyPath, Operator op, const QVariant &constant,
                                Options options, Modifier modifier)
{
    const std::optional<QVariant> normalized = normalizedConstant(constant, op);
    if (!isValidKeyPath(keyPath) || !normalized) {
        Precondition::fail(lcPredicates(), QStringLiteral("comparison: key path \"%1\" or its constant (%2) "
                                                          "cannot be compared")
                                               .arg(keyPath, QString::fromLatin1(constant.typeName())));
        return falsePredicate();
    }
    auto node = std::make_shared<Node>();
    node->type = Type::Comparison;
    node->keyPath = keyPath;
    node->op = op;
    node->constant = *normalized;
    node->options = options;
    node->modifier = modifier;
    return Predicate(std::move(node));
}

Predicate Predicate::andPredicate(const QList<Predicate> &subpredicates)
{
    // A single subpredicate is returned as it is, so no join of one appears in the tree, its text
    // or a comparison of trees. An empty list falls through and gives an And that is always true.
    if (subpredicates.size() == 1)
        return subpredicates.first();
    auto node = std::make_shared<Node>();
    node->type = Type::And;
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::orPredicate(const QList<Predicate> &subpredicates)
{
    // As for And, but here an empty list gives a predicate that is always false.
    if (subpredicates.size() == 1)
        return subpredicates.first();
    auto node = std::make_shared<Node>();
    node->type = Type::Or;
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::notPredicate(const Predicate &subpredicate)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Not;
    // evaluate() and toString() take the first subpredicate of a Not without looking, so there
    // must be exactly one.
    node->subpredicates = {subpredicate};
    return Predicate(std::move(node));
}

bool Predicate::isValidKeyPath(const QString &keyPath)
{
    const QStringList names = keyPath.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool counted = i > 0 && i == names.size() - 1 && names.at(i) == countOperator;
        if (!counted && !isName(names.at(i)))
            return false;
    }
    return true;
}

bool Predicate::isValidConstant(const QVariant &constant, Operator op)
{
    // The same test that comparison() applies, so a caller can ask first and avoid the failed
    // precondition.
    return normalizedConstant(constant, op).has_value();
}

std::optional<Predicate> Predicate::fromString(const QString &text, QString *error)
{
    return PredicateParser::parse(text, {}, PredicateParser::Limits{}, error);
}

std::optional<Predicate> Predicate::fromFormat(const QString &format, const QVariantList &arguments,
                                               QString *error)
{
    return PredicateParser::parse(format, arguments, PredicateParser::Limits{}, error);
}

std::optional<Predicate> Predicate::fromStoredString(const QString &text, const QStringList &allowedKeyPaths,
                                                     qsizetype maxLength, QString *error)
{
    PredicateParser::Limits limits;
    limits.maxLength = maxLength;
    limits.allowedKeyPaths = allowedKeyPaths;
    // Set whatever the list holds, so an empty list still reaches the parser as a restriction.
    limits.restrictKeyPaths = true;
    return PredicateParser::parse(text, {}, limits, error);
}

QString Predicate::toString() const
{
    const Node &node = *m_node;
    switch (node.type) {
    case Type::Comparison: {
        QString text;
        if (node.modifier == Modifier::Any)
            text += QLatin1String("ANY ");
        // The options follow the operator without a space, as part of it.
        text += PredicateText::keyPath(node.keyPath) + QLatin1Char(' ') +
                PredicateText::operatorName(node.op) + PredicateText::options(node.options) +
                QLatin1Char(' ') + PredicateText::constant(node.constant);
        return text;
    }
    case Type::Not: {
        const Predicate &inner = node.subpredicates.first();
        const bool join = inner.type() == Type::And || inner.type() == Type::Or;
        // A join inside a NOT needs brackets, or the NOT would seem to apply to its first part
        // only: NOT (a AND b). An empty join is printed as one word and needs none.
        const bool bracketed = join && !inner.subpredicates().isEmpty();
        return QLatin1String("NOT ") +
               (bracketed ? QLatin1Char('(') + inner.toString() + QLatin1Char(')') : inner.toString());
    }
    case Type::And:
    case Type::Or: {
        if (node.subpredicates.isEmpty())
            return node.type == Type::And ? QStringLiteral("TRUEPREDICATE")
                                          : QStringLiteral("FALSEPREDICATE");
        QStringList parts;
        for (const Predicate &sub : node.subpredicates) {
            const bool join = sub.type() == Type::And || sub.type() == Type::Or;
            // Nested joins are bracketed even when they are of the same kind, so (a AND b) AND c
            // still shows how the tree is built.
            parts.append(join && !sub.subpredicates().isEmpty()
                             ? QLatin1Char('(') + sub.toString() + QLatin1Char(')')
                             : sub.toString());
        }
        return parts.join(node.type == Type::And ? QLatin1String(" AND ") : QLatin1String(" OR "));
    }
    }
    return {};
}

bool Predicate::evaluate(const KeyValueCoding &object) const
{
    const Node &node = *m_node;
    switch (node.type) {
    case Type::Comparison: {
        const QVariant value = valueAt(object, node.keyPath);
        // Without the modifier the value is compared as a whole, also when it is missing or a
        // list.
        if (node.modifier == Modifier::Direct)
            return compare(value, node.op, node.constant, node.options);
        // Under ANY a missing value never matches, not even with NotEqual, because there is no
        // element that could satisfy the comparison.
        if (!value.isValid() || value.isNull())
            return false;
        // A single value is treated as a list of one. One fitting element is enough: ANY with
        // NotEqual "a" holds for ["a", "b"] because of "b", and fails for an empty list.
        const QVariantList elements = ValueComparison::isList(value) ? value.toList() : QVariantList{value};
        return std::any_of(elements.cbegin(), elements.cend(), [&](const QVariant &element) {
            return compare(element, node.op, node.constant, node.options);
        });
    }
    case Type::Not:
        return !node.subpredicates.first().evaluate(object);
    case Type::And:
        // Stops at the first subpredicate that is false, so later ones may not read the object at
        // all; with no subpredicates the result is true.
        return std::all_of(node.subpredicates.cbegin(), node.subpredicates.cend(),
                           [&](const Predicate &sub) { return sub.evaluate(object); });
    case Type::Or:
        return std::any_of(node.subpredicates.cbegin(), node.subpredicates.cend(),
                           [&](const Predicate &sub) { return sub.evaluate(object); });
    }
    return false;
}

Predicate::Type Predicate::type() const
{
    return m_node->type;
}

// Only a comparison has a key path. For other nodes this is empty, op() gives Equal and constant()
// is invalid, so check type() before using them.
QString Predicate::keyPath() const
{
    return m_node->keyPath;
}

Predicate::Operator Predicate::op() const
{
    return m_node->op;
}

QVariant Predicate::constant() const
{
    return m_node->constant;
}

Predicate::Options Predicate::options() const
{
    return m_node->options;
}

Predicate::Modifier Predicate::modifier() const
{
    return m_node->modifier;
}

QList<Predicate> Predicate::subpredicates() const
{
    return m_node->subpredicates;
}

// Each path is listed once, in the order of first appearance from left to right, with any count
// operator still attached.
QStringList Predicate::keyPaths() const
{
    QStringList paths;
    if (m_node->type == Type::Comparison)
        paths.append(m_node->keyPath);
    for (const Predicate &sub : m_node->subpredicates) {
        for (const QString &path : sub.keyPaths()) {
            if (!paths.contains(path))
                paths.append(path);
        }
    }
    return paths;
}

// Compares the shape of the trees, not their meaning: "a AND b" differs from "b AND a", although
// both accept the same objects.
bool operator==(const Predicate &a, const Predicate &b)
{
    const Predicate::Node &x = *a.m_node;
    const Predicate::Node &y = *b.m_node;
    if (x.type != y.type)
        return false;
    if (x.type == Predicate::Type::Comparison) {
        return x.keyPath == y.keyPath && x.op == y.op && x.options == y.options && x.modifier == y.modifier &&
               sameConstant(x.constant, y.constant);
    }
    // Compares the lists in order and calls this operator again for each pair, down to the
    // comparisons.
    return x.subpredicates == y.subpredicates;
}

} // namespace platform
