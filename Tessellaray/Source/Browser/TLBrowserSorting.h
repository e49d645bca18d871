#pragma once

#include "Platform/Predicates/Predicate.h"
#include "Platform/Predicates/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a browser window orders and filters its items: the sort descriptors of each sort
// criterion, the predicate of the search field, the siblings filter, and the key paths a
// stored filter may name.
//
// Criteria: -1 the browser's own order, 0 none, 1 name, 2 path, 3 kind, 4 creation date,
// 5 modification date, 6 archive date, 7 file size, 10 dimensions, 11 label, 12 rating,
// 14 duration; any other code gives no order.
class TLBrowserSorting
{
public:
    TLBrowserSorting() = delete;

    static constexpr int ownOrder = -1;

    // Every list but those of -1 and of the codes without an order ends with the browser's own
    // order, in the same direction, as the tie-break; -1 is always ascending.
    static QList<platform::SortDescriptor> sortDescriptorsForCriterion(int criterion, bool ascending);

    // Name, path or notes contain the text, or a keyword begins with it, all regardless of case.
    static platform::Predicate searchPredicate(const QString &text);
    // The items whose folder has this name, regardless of case, wherever that folder is. The name
    // is compared as it is: "*" and "?" in it are plain characters.
    static platform::Predicate siblingsPredicate(const QString &folderName);

    // The item key paths a filter read back from a file may name.
    static const QStringList &filterKeyPaths();
    // The longest stored filter text we read.
    static constexpr qsizetype maximumFilterLength = 64 * 1024;
    // A filter stored as text; nothing (and a log line) when it does not parse or names another
    // key path.
    static std::optional<platform::Predicate> storedFilterPredicate(const QString &text);
};
