#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A fraction (0.5) to a whole percentage (50) and back.
class TLPercentTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // The value as a float times 100, rounded to the nearest integer with halves to the
    // even one (0.125 gives 12), as a qint64.
    QVariant transformedValue(const QVariant &value) const override;
    // The value divided by 100, as a double.
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
