/*
 * Answers for one browser window by passing each question on to its controller, item controller or
 * organiser at the time of the call, except the selection, which is copied when the source is made
 * and stays the same however the window's selection changes later.
 */
#include "Tessellaray/Source/Browser/TLBrowserControllerMetadataSource.h"

#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"

TLBrowserControllerMetadataSource::TLBrowserControllerMetadataSource(const TLBrowserController &controller)
    : m_controller(controller)
{
    for (const TLBrowserItemPtr &item : controller.selectedItems())
        m_selected.push_back(item);
}

TLBrowserControllerMetadataSource::~TLBrowserControllerMetadataSource() = default;

const platform::Document *TLBrowserControllerMetadataSource::document() const
{
    return m_controller.browserDocument();
}

qint64 TLBrowserControllerMetadataSource::itemCount() const
{
    // Counts the item controller's whole content, not the arranged objects that the grid shows.
    return m_controller.itemController()->content().size();
}

QList<const TLBrowserItemMetadataSource *> TLBrowserControllerMetadataSource::selectedItems() const
{
    // The pointers are borrowed from m_selected, so a caller can rely on them only while this
    // source lives.
    QList<const TLBrowserItemMetadataSource *> selected;
    for (const auto &item : m_selected)
        selected.append(item.get());
    return selected;
}

QStringList TLBrowserControllerMetadataSource::selectionKeywords() const
{
    return m_controller.organiser()->selectionKeywords();
}

QStringList TLBrowserControllerMetadataSource::volumes() const
{
    return m_controller.organiser()->volumes();
}
