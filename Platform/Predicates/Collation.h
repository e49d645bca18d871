#pragma once

#include <QCollator>
#include <QString>

namespace platform {

// The orders people expect of names in lists: digit runs compare by value ("2" before "10"), in
// the user's locale. Callers that sort many strings take a collator and compare its sort keys.
// The functions may run on any thread; a collator must not be shared between threads.
class Collation
{
public:
    // Case matters only where the texts are otherwise equal.
    static QCollator numericCollator();
    // Case is ignored: the primary order of file names.
    static QCollator caseInsensitiveNumericCollator();

    // Negative, 0 or positive, by numericCollator().
    static int compareNumeric(const QString &string, const QString &other);
    // The order of file names in a file manager: case-insensitive with numbers by value, then
    // case, then the code units, so that only identical texts compare equal.
    static int compareFileNames(const QString &string, const QString &other);
};

} // namespace platform
