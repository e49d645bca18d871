/*
 * Links rates and slider positions through the ladder: forward by searching for an equal rate,
 * back by using the position as an index.
 */
#include "Tessellaray/Source/Core/TLPlaybackRateTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"

QMetaType TLPlaybackRateTransformer::transformedValueClass() const
{
    return QMetaType::fromType<int>();
}

bool TLPlaybackRateTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLPlaybackRateTransformer::transformedValue(const QVariant &value) const
{
    const TLPlaybackRate *step = TLPlaybackRateStepForRate(TLNumberValue::floatValue(value));
    return step ? step->position : 0;
}

QVariant TLPlaybackRateTransformer::reverseTransformedValue(const QVariant &value) const
{
    // The ladder runs from position -5 at index 0.
    const qint64 index = qint64(TLNumberValue::intValue(value)) + 5;
    // The sum is made in 64 bits, so a position near the int limit cannot wrap into range; 5 gives
    // index 10, the last step.
    if (index < 0 || index >= qint64(TLPlaybackRateLadder.size()))
        return 1.0f;
    return TLPlaybackRateLadder[size_t(index)].rate;
}
