#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// Shows a frame delay in hundredths of a second as frames per second: 10 gives "10", 3
// gives "33.3". One way only.
class TLFrameRateTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    // "%g" of 100 divided by the delay, rounded to one decimal place.
    QVariant transformedValue(const QVariant &value) const override;
};
