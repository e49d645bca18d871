#pragma once

#include "Tessellaray/Source/Core/TLItemsMenuDelegate.h"

// The Rating menu of document windows: ratings 0 to 5 as stars (TLRating::setRatingOfMenuItem),
// each sending "setFileRating:" with the rating as tag; the digits 1 to 5 as automatic
// shortcuts of those ratings and 9 for no rating.
class TLRatingMenuDelegate : public TLItemsMenuDelegate
{
    Q_OBJECT

public:
    using TLItemsMenuDelegate::TLItemsMenuDelegate;

    int numberOfItemsInMenu(platform::Menu *menu) const override;
    bool updateItem(platform::Menu *menu, platform::MenuItem *item, int index) override;
};
