#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataProvider.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"

#include <QFileInfo>

const QString TLBrowserItemMetadataProvider::kindName = QStringLiteral("BrowserItem");

TLBrowserItemMetadataProvider::TLBrowserItemMetadataProvider(const TLBrowserItemMetadataSource &item)
    : TLBrowserItemMetadataProvider(item, TLDocumentProperties::documentPropertiesFromMetadata(item.metadata()))
{
}

TLBrowserItemMetadataProvider::TLBrowserItemMetadataProvider(const TLBrowserItemMetadataSource &item,
                                                             const QVariantList &documentProperties)
{
    // Each date is described once: describing one costs a time-zone lookup.
    const QString created = TLFileMetadataProvider::dateText(item.creationDate());
    const QString modified = TLFileMetadataProvider::dateText(item.modificationDate());
    m_date = modified.isNull() ? created : modified;
    m_dates = TLFileMetadataProvider::datesText(created, modified);
    // The size as the item shows the picture; nothing for an item without one (a folder, a
    // file that is no picture), nor a size for one without bytes.
    const platform::Size stored = platform::sizeFromString(item.dimensions());
    if (stored.width > 0 && stored.height > 0)
        m_dimensions = TLFileMetadataProvider::naturalSizeText(
            item.sideways() ? platform::Size{stored.height, stored.width} : stored);
    m_path = TLString::displayStringForPath(item.parentPathForDisplay());
    if (m_path.isEmpty())
        m_path = item.parentFolder();
    if (item.fileSize() > 0)
        m_size = platform::ByteCountFormatter::stringFromByteCount(item.fileSize());
    m_title = QFileInfo(item.name()).completeBaseName();
    m_type = TLFileMetadataProvider::typeText(item.type());
    m_visualCharacteristics = TLMetadataSummaries::colorStringFromProperties(documentProperties);
}
