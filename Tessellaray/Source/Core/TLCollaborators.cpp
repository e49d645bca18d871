/*
 * Keeps one replaceable pointer to the collaborators in use, and hands out a default object while
 * none is installed. The default's folder methods forward to the destination folders panel
 * controller.
 */
#include "Tessellaray/Source/Core/TLCollaborators.h"

#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"

namespace {

TLCollaborators *&installed()
{
    static TLCollaborators *collaborators = nullptr;
    return collaborators;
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

void TLCollaborators::updateDestinationFolderTitles()
{
    // Without a shared panel there are no titles to refresh, so the call does nothing.
    if (TLDestinationFoldersPanelController::hasSharedInstance())
        TLDestinationFoldersPanelController::sharedInstance()->updateDisplayTitlesForMainWindow();
}

QString TLCollaborators::destinationFolderAtIndex(int index)
{
    return TLDestinationFoldersPanelController::folderAtIndexShared(index);
}
