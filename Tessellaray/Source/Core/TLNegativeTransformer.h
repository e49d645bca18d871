#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A number to the negative of its integer value, both ways.
class TLNegativeTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // A qint64; the integer value truncates toward zero, and the smallest qint64, which has
    // no negative, gives the largest.
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
