#pragma once

#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"

// Keeps object attributes of a store encrypted: the value (any property-list value) is
// archived as a binary property list, then encrypted like a data attribute. Without a key
// the archive is stored as it is. A wrong key or damaged bytes give no value.
class TLEncryptedObjectTransformer : public TLEncryptedDataTransformer
{
public:
    using TLEncryptedDataTransformer::TLEncryptedDataTransformer;

    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
