#include "Tessellaray/Source/Core/TLCollaborators.h"

#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

namespace {

TLCollaborators *&installed()
{
    static TLCollaborators *collaborators = nullptr;
    return collaborators;
}

TLCollaborators::FolderPopoverAccess &registeredFolderPopover()
{
    static TLCollaborators::FolderPopoverAccess access;
    return access;
}

TLCollaborators::InfoPopoverAccess &registeredInfoPopover()
{
    static TLCollaborators::InfoPopoverAccess access;
    return access;
}

} // namespace

TLCollaborators::~TLCollaborators() = default;

TLCollaborators &TLCollaborators::shared()
{
    static TLCollaborators nothing;
    return installed() ? *installed() : nothing;
}

void TLCollaborators::setShared(TLCollaborators *collaborators)
{
    installed() = collaborators;
}

void TLCollaborators::registerFolderPopover(FolderPopoverAccess access)
{
    registeredFolderPopover() = std::move(access);
}

QObject *TLCollaborators::showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                                            const QString &referenceFile, QWidget *anchor,
                                            TLDocumentWindowController *delegate)
{
    const FolderPopoverAccess &access = registeredFolderPopover();
    return access.show ? access.show(folder, types, referenceFile, anchor, delegate) : nullptr;
}

void TLCollaborators::closePopover(QObject *popover, bool animate)
{
    if (!popover)
        return;
    if (const InfoPopoverAccess &info = registeredInfoPopover(); info.close && info.close(popover, animate))
        return;
    const FolderPopoverAccess &access = registeredFolderPopover();
    if (access.close)
        access.close(popover, animate);
}

void TLCollaborators::registerInfoPopover(InfoPopoverAccess access)
{
    registeredInfoPopover() = std::move(access);
}

bool TLCollaborators::canShowInfoPopover() const
{
    return bool(registeredInfoPopover().show);
}

QObject *TLCollaborators::showInfoPopover(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect)
{
    const InfoPopoverAccess &access = registeredInfoPopover();
    return access.show ? access.show(source, anchor, anchorRect) : nullptr;
}

void TLCollaborators::reloadInfoPopover(QObject *popover)
{
    const InfoPopoverAccess &access = registeredInfoPopover();
    if (popover && access.reload)
        access.reload(popover);
}

void TLCollaborators::updateDestinationFolderTitles()
{
    if (TLDestinationFoldersPanelController::hasSharedInstance())
        TLDestinationFoldersPanelController::sharedInstance()->updateDisplayTitlesForMainWindow();
}

QString TLCollaborators::destinationFolderAtIndex(int index)
{
    return TLDestinationFoldersPanelController::folderAtIndexShared(index);
}
