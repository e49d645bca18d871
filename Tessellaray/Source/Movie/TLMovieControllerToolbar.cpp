// The commands of the movie window's toolbar groups, opening the movie in an external viewer,
// and the metadata the info popover shows for the window.

#include "Platform/Types/DesktopEntry.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLToolbarItem.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControllerMetadataSource.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

void TLMovieController::handleTransformationGroup(QObject *sender)
{
    TLToolbarItem::performTransformTag(*m_geometry, tagOfSender(sender), sender);
}

void TLMovieController::handleSizeGroup(QObject *sender)
{
    TLToolbarItem::performSizeGroupTag(*m_geometry, tagOfSender(sender), IsOptionKeyDown(), sender);
}

// MARK: External viewers

void TLMovieController::openWithApplication(QObject *sender)
{
    openWithViewer(quint32(tagOfSender(sender)));
}

void TLMovieController::openWithViewer(quint32 index)
{
    const TLMovieDocument *shown = movieDocument();
    if (!shown || shown->fileURL().isEmpty())
        return;
    const QString viewer = TLService<TLExternalViewersService>::shared().viewerAtIndex(index);
    if (viewer.isEmpty() || !platform::DesktopEntry::openFile(viewer, shown->filePath()))
        beep();
}

// MARK: Metadata

TLMetadataProviders TLMovieController::metadataProviders() const
{
    return TLMetadataProviderSets::forMovieWindow(TLMovieControllerMetadataSource(*this));
}
