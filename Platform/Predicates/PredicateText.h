#pragma once

#include "Platform/Predicates/Predicate.h"

#include <QString>
#include <QVariant>

namespace platform {

// The pieces of a predicate's text form, written in one place for the writer and the reader.
class PredicateText
{
public:
    // The words of the language, upper case; names that are one of them (in any case) are
    // written with "#" in front.
    static bool isReservedWord(const QString &word);

    static QString keyPath(const QString &keyPath);
    static QString operatorName(Predicate::Operator op);
    // "", "[c]", "[d]" or "[cd]".
    static QString options(Predicate::Options options);
    static QString constant(const QVariant &constant);
    static QString quoted(const QString &string);

    // The name of the date class in CAST(seconds, "NSDate").
    static QString dateClassName() { return QStringLiteral("NSDate"); }
};

} // namespace platform
