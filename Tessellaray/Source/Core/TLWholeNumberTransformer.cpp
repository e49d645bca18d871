/*
 * Rounds a value, read as a double, to a whole number. The reverse direction runs the same
 * rounding, so a number already rounded comes back unchanged.
 */
#include "Tessellaray/Source/Core/TLWholeNumberTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <cmath>

QMetaType TLWholeNumberTransformer::transformedValueClass() const
{
    return QMetaType::fromType<double>();
}

bool TLWholeNumberTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLWholeNumberTransformer::transformedValue(const QVariant &value) const
{
    return std::round(TLNumberValue::doubleValue(value));
}

QVariant TLWholeNumberTransformer::reverseTransformedValue(const QVariant &value) const
{
    return transformedValue(value);
}
