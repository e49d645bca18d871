/*
 * Fills a six-item menu in which an item's index is its rating, so index 0 is no rating and index
 * 5 is five stars.
 */
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLRating.h"

int TLRatingMenuDelegate::numberOfItemsInMenu(platform::Menu *) const
{
    return 6;
}

bool TLRatingMenuDelegate::updateItem(platform::Menu *menu, platform::MenuItem *item, int index)
{
    // An index outside 0 to 5 leaves the item untouched and still returns true.
    if (!item || index < 0 || index > 5)
        return true;
    TLRating::setRatingOfMenuItem(item, index);
    item->setTag(index);
    item->setActionName(TLAction::setFileRating);
    item->setTarget(target());
    SetAutoShortcut(menu, item, AutoShortcutsRatings, index == 0 ? 9 : index);
    return true;
}
