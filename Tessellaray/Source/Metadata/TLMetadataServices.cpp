/*
 * Forwards the calls of two service interfaces to the classes that do the work: rows and text to
 * the property classes, popovers to the info and folder popover classes. Popovers go out as plain
 * QObject pointers, which callers hand back to reload or close them.
 */
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"

#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverViewController.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"

QVariantList TLMetadataServices::documentPropertiesFromMetadata(const QVariantMap &metadata)
{
    return TLDocumentProperties::documentPropertiesFromMetadata(metadata);
}

QString TLMetadataServices::stringWithDocumentProperties(const QVariantList &properties)
{
    return TLPropertyDictionary::stringWithDocumentProperties(properties);
}

bool TLMetadataServices::canShowInfoPopover() const
{
    return true;
}

QObject *TLMetadataServices::showInfoPopover(TLDocumentWindowController *source, QWidget *anchor,
                                             const QRect &anchorRect)
{
    return TLInfoPopover::showForController(source, anchor, anchorRect);
}

void TLMetadataServices::reloadInfoPopover(QObject *popover)
{
    // qobject_cast gives null for a null pointer or another class, so a folder popover passed here
    // is left as it is. The pointer must not outlive its popover, as the cast reads the object.
    if (auto *info = qobject_cast<TLInfoPopover *>(popover))
        info->contentViewController()->reloadMetadataProviders();
}

QObject *TLMetadataServices::showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                                               const QString &referenceFile, QWidget *anchor,
                                               TLDocumentWindowController *delegate)
{
    return TLFolderPopover::showForController(folder, types, referenceFile, anchor, delegate);
}

void TLMetadataServices::closePopover(QObject *popover, bool animate)
{
    // The two popover classes have different closing calls, so the class is found first; any other
    // object is ignored.
    if (auto *info = qobject_cast<TLInfoPopover *>(popover))
        info->close(animate);
    else if (auto *quickLook = qobject_cast<TLFolderPopover *>(popover))
        quickLook->closeWithAnimation(animate);
}
