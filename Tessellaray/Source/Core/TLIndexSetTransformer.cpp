/*
 * Converts between a single index and an index set, in both directions.
 */
#include "Tessellaray/Source/Core/TLIndexSetTransformer.h"

#include "Platform/Collections/IndexSet.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"

using platform::IndexSet;

QMetaType TLIndexSetTransformer::transformedValueClass() const
{
    return QMetaType::fromType<IndexSet>();
}

bool TLIndexSetTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLIndexSetTransformer::transformedValue(const QVariant &value) const
{
    const qint32 index = TLNumberValue::intValue(value);
    // A negative index stands for no selection: -1 gives an empty set, 3 a set made from 3.
    return QVariant::fromValue(index < 0 ? IndexSet() : IndexSet(quint64(index)));
}

QVariant TLIndexSetTransformer::reverseTransformedValue(const QVariant &value) const
{
    // A value of another type gives an invalid variant.
    if (value.metaType() != QMetaType::fromType<IndexSet>())
        return {};
    // Only the first index survives the way back; further ones are dropped.
    return QVariant::fromValue<quint64>(value.value<IndexSet>().firstIndex());
}
