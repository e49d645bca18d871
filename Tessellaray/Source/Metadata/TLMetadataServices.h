#pragma once

#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Image/TLDocumentPropertiesService.h"

// What the metadata views provide to the libraries below them: an image's metadata as rows and
// as text, and the info and folder popovers. The program installs one at start-up.
class TLMetadataServices : public TLDocumentPropertiesService, public TLPopoverService
{
public:
    QVariantList documentPropertiesFromMetadata(const QVariantMap &metadata) override;
    QString stringWithDocumentProperties(const QVariantList &properties) override;

    bool canShowInfoPopover() const override;
    QObject *showInfoPopover(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect) override;
    void reloadInfoPopover(QObject *popover) override;
    QObject *showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                               const QString &referenceFile, QWidget *anchor,
                               TLDocumentWindowController *delegate) override;
    void closePopover(QObject *popover, bool animate) override;
};
