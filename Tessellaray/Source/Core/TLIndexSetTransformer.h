#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A stored row number to a table's selection indexes and back.
class TLIndexSetTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // A number to the platform::IndexSet holding its 32-bit integer value; a negative
    // number, which names no row, gives the empty set.
    QVariant transformedValue(const QVariant &value) const override;
    // An index set to its first index as a quint64 (IndexSet::notFound when empty);
    // anything else to no value.
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
