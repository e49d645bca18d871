#pragma once

#include "Platform/Transformers/ValueTransformer.h"

// Shows a date as its long, date-only text in the user's locale and time zone. One way
// only: the text is for reading, not for editing.
class TLDateTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    // Anything but a valid QDateTime gives no value.
    QVariant transformedValue(const QVariant &value) const override;
};
