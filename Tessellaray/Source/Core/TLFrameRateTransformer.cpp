/*
 * Divides 100 by the given delay and hands the rounded result out as text.
 */
#include "Tessellaray/Source/Core/TLFrameRateTransformer.h"

#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"

QMetaType TLFrameRateTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}

QVariant TLFrameRateTransformer::transformedValue(const QVariant &value) const
{
    // "%g" drops trailing zeros: a delay of 8 gives "12.5" and 4 gives "25".
    return QString::asprintf("%g", RoundTo(100.0 / TLNumberValue::doubleValue(value), 1));
}
