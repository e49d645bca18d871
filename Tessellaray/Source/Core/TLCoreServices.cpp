/*
 * Answers destination folder lookups and title updates by forwarding them to the folders panel
 * controller; without a shared instance, title updates do nothing.
 */
#include "Tessellaray/Source/Core/TLCoreServices.h"

#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"

QString TLCoreServices::destinationFolderAtIndex(int index)
{
    return TLDestinationFoldersPanelController::folderAtIndexShared(index);
}

void TLCoreServices::updateDestinationFolderTitles()
{
    if (TLDestinationFoldersPanelController::hasSharedInstance())
        TLDestinationFoldersPanelController::sharedInstance()->updateDisplayTitlesForMainWindow();
}
