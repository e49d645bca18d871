#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"

#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"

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
    auto *controller = qobject_cast<TLMovieController *>(owner ? owner->delegate() : nullptr);
    const QString identifier = itemIdentifier();
    bool enabled = false;
    if (identifier == tracksIdentifier) {
        // Its menu's items are enabled for a movie with a length; the item goes with them.
        enabled = controller && controller->hasDuration();
    } else if (identifier == sizeGroupIdentifier || identifier == transformGroupIdentifier ||
               identifier == navigationGroupIdentifier || identifier == createContactSheetIdentifier ||
               identifier == showInfoIdentifier) {
        // The item sends a command of the window; it is enabled exactly when a menu item
        // sending that command would be, so the toolbar and the menus never disagree.
        platform::MenuItem command(label(), actionName());
        command.setTarget(controller);
        enabled = controller && controller->validateMenuItem(&command);
    } else {
        return;
    }
    setEnabledWithViewAndMenuForm(enabled);
}
