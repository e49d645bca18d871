#include "Tessellaray/Source/Browser/TLBrowserControllerMetadataSource.h"

#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"

QDateTime TLBrowserItemMetadata::creationDate() const
{
    return m_item->value(QStringLiteral("creationDate")).toDateTime();
}

QDateTime TLBrowserItemMetadata::modificationDate() const
{
    return m_item->modificationDate();
}

QString TLBrowserItemMetadata::dimensions() const
{
    return m_item->dimensions();
}

QString TLBrowserItemMetadata::parentPathForDisplay() const
{
    return m_item->parentPathForDisplay();
}

QString TLBrowserItemMetadata::parentFolder() const
{
    return m_item->parentFolder();
}

quint64 TLBrowserItemMetadata::fileSize() const
{
    return m_item->value(QStringLiteral("fileSize")).toULongLong();
}

QString TLBrowserItemMetadata::name() const
{
    return m_item->name();
}

QString TLBrowserItemMetadata::type() const
{
    return m_item->type();
}

QString TLBrowserItemMetadata::supertype() const
{
    return m_item->supertype();
}

QVariantMap TLBrowserItemMetadata::metadata() const
{
    return m_item->metadata();
}

QString TLBrowserItemMetadata::notes() const
{
    return m_item->value(QStringLiteral("notes")).toString();
}

QStringList TLBrowserItemMetadata::arrangedKeywords() const
{
    return m_item->arrangedKeywords();
}

TLBrowserControllerMetadataSource::TLBrowserControllerMetadataSource(const TLBrowserController &controller)
    : m_controller(controller)
{
    for (const TLBrowserItemPtr &item : controller.selectedItems())
        m_selected.push_back(std::make_unique<TLBrowserItemMetadata>(item));
}

TLBrowserControllerMetadataSource::~TLBrowserControllerMetadataSource() = default;

const platform::Document *TLBrowserControllerMetadataSource::document() const
{
    return m_controller.browserDocument();
}

qint64 TLBrowserControllerMetadataSource::itemCount() const
{
    return m_controller.itemController()->content().size();
}

QList<const TLBrowserItemMetadataSource *> TLBrowserControllerMetadataSource::selectedItems() const
{
    QList<const TLBrowserItemMetadataSource *> selected;
    for (const auto &item : m_selected)
        selected.append(item.get());
    return selected;
}

QStringList TLBrowserControllerMetadataSource::selectionKeywords() const
{
    return m_controller.selectionKeywords();
}

QStringList TLBrowserControllerMetadataSource::volumes() const
{
    return m_controller.volumes();
}
