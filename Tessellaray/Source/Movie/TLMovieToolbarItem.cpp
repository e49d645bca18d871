#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"

#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Tessellaray/Source/Core/TLCollaborators.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

const QString TLMovieToolbarItem::toolbarIdentifier = QStringLiteral("com.tessellaray.Tessellaray.movieToolbarV2");
const QString TLMovieToolbarItem::sizeGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.sizeGroup");
const QString TLMovieToolbarItem::transformGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.transformGroup");
const QString TLMovieToolbarItem::navigationGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.navigationGroup");
const QString TLMovieToolbarItem::createContactSheetIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.createContactSheet");
const QString TLMovieToolbarItem::tracksIdentifier = QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.tracks");
const QString TLMovieToolbarItem::showInfoIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.movieToolbar.showInfo");

void TLMovieToolbarItem::validate()
{
    const platform::Toolbar *owner = toolbar();
    const auto *controller = qobject_cast<const TLMovieController *>(owner ? owner->delegate() : nullptr);
    const QString identifier = itemIdentifier();
    const TLMovieDocument *shown = controller ? controller->movieDocument() : nullptr;
    bool enabled = false;
    if (identifier == sizeGroupIdentifier)
        enabled = controller && controller->hasVideo() && !(controller->isWindowLoaded() && controller->fullscreen());
    else if (identifier == transformGroupIdentifier)
        enabled = controller && controller->hasVideo();
    else if (identifier == navigationGroupIdentifier)
        enabled = shown && !shown->fileURL().isEmpty();
    else if (identifier == createContactSheetIdentifier)
        enabled = controller && controller->hasVideo() && shown && shown->savable();
    else if (identifier == tracksIdentifier)
        enabled = controller && controller->hasDuration();
    else if (identifier == showInfoIdentifier)
        // The info popover comes with the metadata views; until they are there it cannot show.
        enabled = TLCollaborators::shared().canShowInfoPopover();
    else
        return;
    setEnabled(enabled);
    if (QWidget *shownView = view())
        shownView->setEnabled(enabled);
    if (platform::MenuItem *form = menuFormRepresentation())
        form->setEnabled(enabled);
}
