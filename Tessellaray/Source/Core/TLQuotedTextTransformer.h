#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// A text shown between double quotes, and read back without any.
class TLQuotedTextTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // The value's text with a double quote before and after; no value stays no value.
    QVariant transformedValue(const QVariant &value) const override;
    // The value's text with every double quote removed, inner ones included; no value stays
    // no value.
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
