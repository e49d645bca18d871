#pragma once

#include "Platform/Predicates/Predicate.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace platform {

// Reads the text form of Predicate (see there). The reader only builds a tree: it never
// looks anything up, runs anything or leaves a value unchecked, and it refuses rather than
// guesses. Nesting is bounded, so no text can exhaust the stack.
class PredicateParser
{
public:
    struct Limits
    {
        qsizetype maxLength = 1 << 20;
        // When set, every key path must be one of allowedKeyPaths, exactly as written.
        bool restrictKeyPaths = false;
        QStringList allowedKeyPaths;
    };

    // Brackets and NOTs inside each other, at most.
    static constexpr int maxNesting = 100;

    // arguments fill %K (a key path string) and %@ (a constant) in order; a text without them
    // must have none. Errors go to error, with the character position where reading stopped.
    static std::optional<Predicate> parse(const QString &text, const QVariantList &arguments,
                                          const Limits &limits, QString *error);
};

} // namespace platform
