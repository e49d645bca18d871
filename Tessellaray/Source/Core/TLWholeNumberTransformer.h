#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A number rounded to a whole number, both ways.
class TLWholeNumberTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // The value as a double rounded with halves away from zero (2.5 gives 3, -2.5 gives
    // -3), still a double.
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
