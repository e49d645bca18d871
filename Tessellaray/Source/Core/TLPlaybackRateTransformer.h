#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A playback rate to its slider position on the rate ladder (TLPlaybackRates.h) and back.
class TLPlaybackRateTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // The position (int) of a rate that is on the ladder exactly; 0 for any other rate.
    QVariant transformedValue(const QVariant &value) const override;
    // The rate (float) at an integer position from -5 to 5; 1 for any other position.
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
