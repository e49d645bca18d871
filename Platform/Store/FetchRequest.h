#pragma once

#include "Platform/Predicates/Predicate.h"
#include "Platform/Predicates/SortDescriptor.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

// What a fetch asks for: the objects of one entity that the predicate passes, in the order of
// the sort descriptors (the objects' numbers order an unsorted fetch and break ties), at most
// limit of them (0: all). Predicates and sort descriptors read the decoded values by key
// name, in memory: values kept encrypted in the file are never compared in SQL.
struct FetchRequest
{
    QString entity;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int limit = 0;
};

} // namespace platform
