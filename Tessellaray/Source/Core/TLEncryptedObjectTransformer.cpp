#include "Tessellaray/Source/Core/TLEncryptedObjectTransformer.h"

#include "Platform/Values/PropertyList.h"

using platform::PropertyList;

QVariant TLEncryptedObjectTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    const QByteArray archive = PropertyList::write(value, PropertyList::Format::Binary);
    if (archive.isEmpty())
        return {};
    return dataValue(encrypted(archive));
}

QVariant TLEncryptedObjectTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return {};
    const QByteArray archive = decrypted(value.toByteArray());
    if (archive.isNull())
        return {};
    // Only the form this transformer writes is accepted.
    PropertyList::Format format = PropertyList::Format::Xml;
    const QVariant object = PropertyList::read(archive, nullptr, &format);
    return format == PropertyList::Format::Binary ? object : QVariant();
}
