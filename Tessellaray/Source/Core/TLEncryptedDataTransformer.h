#pragma once

#include "Platform/Transformers/ValueTransformer.h"

#include <QByteArray>
#include <QMutex>

// Keeps data attributes of a store encrypted with the store's key (TLData's key form). Without
// a key, data passes through unchanged. The key is set once the store knows it, possibly while
// other threads already hold the transformer, so it is guarded.
class TLEncryptedDataTransformer : public platform::ValueTransformer
{
public:
    TLEncryptedDataTransformer() = default;
    explicit TLEncryptedDataTransformer(const QByteArray &key);

    QByteArray key() const;
    // A null key means none; a key shorter than 32 bytes makes every transformation fail.
    void setKey(const QByteArray &key);

    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // Data (QByteArray) only; anything else, or failure, gives no value.
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

protected:
    static QVariant dataValue(const QByteArray &data);
    QByteArray encrypted(const QByteArray &data) const;
    QByteArray decrypted(const QByteArray &data) const;

private:
    mutable QMutex m_lock;
    QByteArray m_key;
};
