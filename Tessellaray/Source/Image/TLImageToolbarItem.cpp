/*
 * Works out whether two of the image toolbar's items can be used. The navigation group is judged
 * by walking from the toolbar through its delegate to the window's document, and the info item by
 * asking the shared popover service. The result goes to the item, its view and its menu form in
 * one call.
 */
#include "Tessellaray/Source/Image/TLImageToolbarItem.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLService.h"

const QString TLImageToolbarItem::navigationGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.navigationGroup");
const QString TLImageToolbarItem::transformGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.transformGroup");
const QString TLImageToolbarItem::sizeGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.sizeGroup");
const QString TLImageToolbarItem::selectIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.select");
const QString TLImageToolbarItem::showInfoIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.showInfo");

void TLImageToolbarItem::validate()
{
    bool enabled = false;
    if (itemIdentifier() == navigationGroupIdentifier) {
        // Any missing link, be it no toolbar, a delegate of another class or no document, leaves
        // the group disabled.
        const platform::Toolbar *owner = toolbar();
        const auto *controller =
            qobject_cast<const platform::WindowController *>(owner ? owner->delegate() : nullptr);
        const platform::Document *document = controller ? controller->document() : nullptr;
        enabled = document && !document->fileURL().isEmpty();
    } else if (itemIdentifier() == showInfoIdentifier) {
        // The info popover comes with the metadata views; until they are there it cannot show.
        enabled = TLService<TLPopoverService>::shared().canShowInfoPopover();
    } else {
        // Returning before the setter leaves the enabled state of the other items as it was.
        return;
    }
    setEnabledWithViewAndMenuForm(enabled);
}
