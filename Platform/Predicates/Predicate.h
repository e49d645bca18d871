#pragma once

#include "Platform/Predicates/KeyValueCoding.h"
#include "Platform/Predicates/ValueComparison.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

// A condition on objects read through KeyValueCoding: comparisons of a key path with a constant,
// joined by AND, OR and NOT. A predicate is an immutable value, cheap to copy, and may be
// evaluated on any thread.
//
// Its text form is the one users of such filters know:
//     name CONTAINS[c] "x" AND ANY keywords.name == "y"
//     NOT (fileSize >= 1024 OR label IN {1, 2})
// toString() writes one canonical text that parses back to an equal predicate. Reading a text
// only builds the tree; nothing in it is ever run as code or handed to a database.
//
// Constants are: NIL (a missing value), YES and NO, integers, reals ("2.0"; written with a
// point so they read back as reals), double-quoted strings with \" \\ \n \r \t and \uXXXX
// escapes, dates as CAST(seconds since 2001-01-01 UTC, "NSDate"), and for IN a list {a, b}.
// A key path is names joined by dots; a name that is also a word of the language is written
// with "#" in front ("#like"); ".@count" at the end counts the list the path answers.
class Predicate
{
public:
    enum class Type { Comparison, And, Or, Not };
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Contains, // substring of a string; on a list, an element equal to the constant
        BeginsWith,
        EndsWith,
        Like, // "*" any run of characters, "?" exactly one; the whole string must match
        In,   // equal to an element of the constant list
    };
    // With Any the key path answers a list and one element that passes is enough.
    enum class Modifier { Direct, Any };
    using Options = ValueComparison::Options;

    // Matches every object (TRUEPREDICATE, an AND of nothing).
    Predicate();
    static Predicate truePredicate();
    // Matches no object (FALSEPREDICATE, an OR of nothing).
    static Predicate falsePredicate();

    // A key path that isValidKeyPath() refuses, or a constant that isValidConstant() refuses,
    // is a broken precondition, answered with falsePredicate().
    static Predicate comparison(const QString &keyPath, Operator op, const QVariant &constant,
                                Options options = {}, Modifier modifier = Modifier::Direct);
    // One subpredicate is answered as itself, so the tree has no one-child joins.
    static Predicate andPredicate(const QList<Predicate> &subpredicates);
    static Predicate orPredicate(const QList<Predicate> &subpredicates);
    static Predicate notPredicate(const Predicate &subpredicate);

    static bool isValidKeyPath(const QString &keyPath);
    // NIL, booleans, integers, finite reals, strings and valid dates; with In, a list of them.
    static bool isValidConstant(const QVariant &constant, Operator op);

    // The program's own texts. Errors (with the place in the text) go to error.
    static std::optional<Predicate> fromString(const QString &text, QString *error = nullptr);
    // A text with %K for key paths and %@ for constants taken in order from arguments, so that
    // what the user typed is only ever a constant: ("%K CONTAINS[c] %@", {"name", text}).
    static std::optional<Predicate> fromFormat(const QString &format, const QVariantList &arguments,
                                               QString *error = nullptr);
    // Texts read from files, attributes or preferences: at most maxLength characters, and only
    // the key paths listed in allowedKeyPaths (exactly as written, ".@count" included).
    static std::optional<Predicate> fromStoredString(const QString &text, const QStringList &allowedKeyPaths,
                                                     qsizetype maxLength, QString *error = nullptr);

    QString toString() const;

    bool evaluate(const KeyValueCoding &object) const;

    Type type() const;
    // Of a comparison.
    QString keyPath() const;
    Operator op() const;
    QVariant constant() const;
    Options options() const;
    Modifier modifier() const;
    // Of AND, OR (any number) and NOT (one).
    QList<Predicate> subpredicates() const;

    // Every key path the predicate reads, in order of appearance, each once.
    QStringList keyPaths() const;

    // The same tree: same structure, key paths, operators, options and constants of the same kind.
    friend bool operator==(const Predicate &a, const Predicate &b);

private:
    struct Node;
    explicit Predicate(std::shared_ptr<const Node> node);

    std::shared_ptr<const Node> m_node;
};

} // namespace platform
