#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// An image's metadata as the rows of the info views and as the text Copy Metadata puts on the
// clipboard. The metadata views provide it.
class TLDocumentPropertiesService
{
public:
    static constexpr const char *serviceName = "document properties";

    virtual ~TLDocumentPropertiesService();

    virtual QVariantList documentPropertiesFromMetadata(const QVariantMap &metadata) = 0;
    virtual QString stringWithDocumentProperties(const QVariantList &properties) = 0;
};
