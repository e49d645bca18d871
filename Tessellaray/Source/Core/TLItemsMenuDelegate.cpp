/*
 * Brings a menu to the wanted number of items before it opens, removing or adding at the end, then
 * has updateItem() fill them in order. Items that stay are reused, so updateItem() must overwrite
 * whatever an earlier opening set.
 */
#include "Tessellaray/Source/Core/TLItemsMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"

#include <QApplication>

void TLItemsMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    const int count = numberOfItemsInMenu(menu);
    while (menu->numberOfItems() > count)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);
    while (menu->numberOfItems() < count)
        menu->addItem(new platform::MenuItem(QString(), QString(), menu));
    for (int index = 0; index < count; ++index) {
        // False ends the pass and leaves the remaining items as they are.
        if (!updateItem(menu, menu->itemAtIndex(index), index))
            break;
    }
}

bool TLItemsMenuDelegate::usesStandardFontSize(const platform::Menu *menu)
{
    return menu && menu->font().pointSizeF() >= QApplication::font("QMenu").pointSizeF();
}
