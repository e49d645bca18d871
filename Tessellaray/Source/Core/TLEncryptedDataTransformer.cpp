/*
 * Converts byte arrays to and from their encrypted form. Each direction checks the type, takes a
 * copy of the key under the lock and lets TLData work outside it, so a slow conversion doesn't
 * block setKey(). A null result becomes an invalid QVariant.
 */
#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"

#include "Tessellaray/Source/Core/TLData.h"

TLEncryptedDataTransformer::TLEncryptedDataTransformer(const QByteArray &key)
    : m_key(key)
{
}

QByteArray TLEncryptedDataTransformer::key() const
{
    QMutexLocker locker(&m_lock);
    return m_key;
}

void TLEncryptedDataTransformer::setKey(const QByteArray &key)
{
    QMutexLocker locker(&m_lock);
    m_key = key;
}

QMetaType TLEncryptedDataTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QByteArray>();
}

bool TLEncryptedDataTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLEncryptedDataTransformer::transformedValue(const QVariant &value) const
{
    // The exact type is compared because toByteArray() would also convert strings and numbers to
    // bytes.
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return {};
    return dataValue(encrypted(value.toByteArray()));
}

QVariant TLEncryptedDataTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return {};
    return dataValue(decrypted(value.toByteArray()));
}

QVariant TLEncryptedDataTransformer::dataValue(const QByteArray &data)
{
    // Tests isNull(), not isEmpty(): data of zero length that isn't null remains a value.
    return data.isNull() ? QVariant() : QVariant(data);
}

QByteArray TLEncryptedDataTransformer::encrypted(const QByteArray &data) const
{
    // One copy serves both the test and the call, even if setKey() runs in between.
    const QByteArray currentKey = key();
    return currentKey.isNull() ? data : TLData::dataEncryptedWithKey(data, currentKey);
}

QByteArray TLEncryptedDataTransformer::decrypted(const QByteArray &data) const
{
    const QByteArray currentKey = key();
    return currentKey.isNull() ? data : TLData::dataDecryptedWithKey(data, currentKey);
}
