/*
 * Builds locale-aware collators that read digit runs as numbers, and compares strings with copies
 * kept per thread.
 */
#include "Platform/Predicates/Collation.h"

#include <QLocale>

namespace platform {

namespace {

QCollator collatorForUser()
{
    // Qt's collator compares plainly, without numbers, in the C locale.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator{locale};
    collator.setNumericMode(true);
    return collator;
}

} // namespace

QCollator Collation::numericCollator()
{
    return collatorForUser();
}

QCollator Collation::caseInsensitiveNumericCollator()
{
    QCollator collator = collatorForUser();
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

int Collation::compareNumeric(const QString &string, const QString &other)
{
    // Made at the first call on each thread and then reused, so a later change of the default
    // locale does not reach it.
    thread_local const QCollator collator = numericCollator();
    return collator.compare(string, other);
}

int Collation::compareFileNames(const QString &string, const QString &other)
{
    thread_local const QCollator collator = caseInsensitiveNumericCollator();
    if (const int order = collator.compare(string, other))
        return order;
    // "File2" and "file2" tie above and are told apart here by case; the code units settle
    // whatever the collators still call equal.
    if (const int order = compareNumeric(string, other))
        return order;
    return string.compare(other);
}

} // namespace platform
