/*
 * Fills a label menu from one fixed list of label numbers. The inherited menuNeedsUpdate() takes
 * the list's length as the item count, then calls updateItem() per position, which turns the label
 * found there into title, dot, tag and shortcut.
 */
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"

const QList<int> &TLLabelMenuDelegate::labelsInMenuOrder()
{
    static const QList<int> order{6, 7, 5, 2, 4, 3, 1};
    return order;
}

int TLLabelMenuDelegate::numberOfItemsInMenu(platform::Menu *) const
{
    return int(labelsInMenuOrder().size());
}

bool TLLabelMenuDelegate::updateItem(platform::Menu *menu, platform::MenuItem *item, int index)
{
    // True although nothing was set, because false would stop the update of the items that follow.
    if (!item || index < 0 || index >= labelsInMenuOrder().size())
        return true;
    // Position and label number differ: position 0 holds label 6, so the top item gets tag 6 but
    // shortcut number 1.
    const int label = labelsInMenuOrder().at(index);
    item->setTitle(TLLabel::nameForLabel(label));
    item->setIcon(TLDrawnImage::iconWithImage(usesStandardFontSize(menu) ? TLLabel::imageForLabel(label)
                                                                         : TLLabel::smallImageForLabel(label)));
    item->setTag(label);
    item->setActionName(TLAction::setFileLabel);
    item->setTarget(target());
    SetAutoShortcut(menu, item, AutoShortcutsLabels, index + 1);
    return true;
}
