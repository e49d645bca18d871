#pragma once

#include "Platform/Predicates/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

// What a fetch asks for: the objects of one entity that pass the filter, in the order of the
// sort keys (the objects' numbers break ties and order an unsorted fetch), at most limit of
// them (0: all). Filters and sort keys read the decoded values by key name, in memory: values
// kept encrypted in the file are never compared in SQL.
struct FetchRequest
{
    struct SortKey
    {
        QString key;
        bool ascending = true;
        // Negative, zero or positive; the default orders numbers and dates by value and text
        // as QString::compare does. No value sorts before every value.
        std::function<int(const QVariant &, const QVariant &)> compare;
    };

    QString entity;
    std::function<bool(const KeyValueCoding &)> filter;
    QList<SortKey> sortKeys;
    int limit = 0;
};

} // namespace platform
