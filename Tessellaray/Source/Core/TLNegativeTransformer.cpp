/*
 * Negates the integer value of a number, using one function for both directions because negation
 * undoes itself.
 */
#include "Tessellaray/Source/Core/TLNegativeTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <limits>

QMetaType TLNegativeTransformer::transformedValueClass() const
{
    return QMetaType::fromType<qint64>();
}

bool TLNegativeTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLNegativeTransformer::transformedValue(const QVariant &value) const
{
    const qint64 integer = TLNumberValue::integerValue(value);
    // Negating the smallest value would overflow. It does not survive a round trip: the largest
    // value it gives turns back into the smallest plus one.
    if (integer == std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::max();
    return -integer;
}

QVariant TLNegativeTransformer::reverseTransformedValue(const QVariant &value) const
{
    return transformedValue(value);
}
