#pragma once

#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"

// Keeps object attributes of a store encrypted: the value (a property-list value, an index
// set, or arrays and dictionaries of them) is stored as a keyed archive, encrypted like a data
// attribute. Without a key the archive is stored as it is. A wrong key, damaged bytes or bytes
// that are not such an archive give no value.
class TLEncryptedObjectTransformer : public TLEncryptedDataTransformer
{
public:
    using TLEncryptedDataTransformer::TLEncryptedDataTransformer;

    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
