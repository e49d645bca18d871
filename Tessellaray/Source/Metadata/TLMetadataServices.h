#pragma once

#include "Tessellaray/Source/Image/TLDocumentPropertiesService.h"

// What the metadata views provide to the libraries below them: an image's metadata as rows and
// as text. The program installs one at start-up.
class TLMetadataServices : public TLDocumentPropertiesService
{
public:
    QVariantList documentPropertiesFromMetadata(const QVariantMap &metadata) override;
    QString stringWithDocumentProperties(const QVariantList &properties) override;
};
