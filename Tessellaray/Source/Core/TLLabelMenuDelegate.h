#pragma once

#include "Tessellaray/Source/Core/TLItemsMenuDelegate.h"

// The Label menu of document windows: the seven labels, red first and gray last, each sending
// "setFileLabel:" with the label number as tag; the digits 1 to 7 as automatic shortcuts.
class TLLabelMenuDelegate : public TLItemsMenuDelegate
{
    Q_OBJECT

public:
    using TLItemsMenuDelegate::TLItemsMenuDelegate;

    // The labels in the order every label menu lists them.
    static const QList<int> &labelsInMenuOrder();

    int numberOfItemsInMenu(platform::Menu *menu) const override;
    bool updateItem(platform::Menu *menu, platform::MenuItem *item, int index) override;
};
