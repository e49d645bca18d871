/*
 * Shows a fraction as a whole percentage and turns a percentage back; the way forward rounds, so
 * 0.126 becomes 13 and returns as 0.13.
 */
#include "Tessellaray/Source/Core/TLPercentTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <cmath>

QMetaType TLPercentTransformer::transformedValueClass() const
{
    return QMetaType::fromType<qint64>();
}

bool TLPercentTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLPercentTransformer::transformedValue(const QVariant &value) const
{
    // Single precision throughout: 0.135 is slightly above 0.135 as a float, so it gives 14.
    const float percent = TLNumberValue::floatValue(value) * 100.0f;
    // nearbyint() follows the current rounding mode; the default one sends 12.5 to 12 and 37.5 to
    // 38.
    return TLNumberValue::integerFromDouble(std::nearbyint(double(percent)));
}

QVariant TLPercentTransformer::reverseTransformedValue(const QVariant &value) const
{
    return TLNumberValue::doubleValue(value) / 100.0;
}
