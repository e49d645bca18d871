#include "Tessellaray/Source/Metadata/TLMetadataServices.h"

#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"

QVariantList TLMetadataServices::documentPropertiesFromMetadata(const QVariantMap &metadata)
{
    return TLDocumentProperties::documentPropertiesFromMetadata(metadata);
}

QString TLMetadataServices::stringWithDocumentProperties(const QVariantList &properties)
{
    return TLPropertyDictionary::stringWithDocumentProperties(properties);
}
