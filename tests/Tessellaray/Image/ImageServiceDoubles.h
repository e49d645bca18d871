#pragma once

#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Image/TLDocumentPropertiesService.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"

namespace tl::test {

// The Open With list for test programs that do not link the commands: one viewer at index 0
// (none while `viewer` is empty) that opens every type.
class ExternalViewersDouble : public TLExternalViewersService
{
public:
    QString viewer;
    QString viewerAtIndex(quint32 index) override { return index == 0 ? viewer : QString(); }
    bool viewerCanOpenType(quint32 index, const QString &) override { return index == 0 && !viewer.isEmpty(); }
};

// An image's metadata for test programs that do not link the metadata views: one row, and a
// text that tells how many rows it was given.
class DocumentPropertiesDouble : public TLDocumentPropertiesService
{
public:
    QVariantList documentPropertiesFromMetadata(const QVariantMap &) override { return {QStringLiteral("row")}; }
    QString stringWithDocumentProperties(const QVariantList &rows) override
    {
        return QStringLiteral("Width: 100\nRows: %1").arg(rows.size());
    }
};

// Installs the doubles above; withProperties false leaves the document properties to a real
// provider that the test program installs itself.
inline void installImageServiceDoubles(bool withProperties = true)
{
    static ExternalViewersDouble viewers;
    static DocumentPropertiesDouble properties;
    TLService<TLExternalViewersService>::install(&viewers);
    if (withProperties)
        TLService<TLDocumentPropertiesService>::install(&properties);
}

} // namespace tl::test
