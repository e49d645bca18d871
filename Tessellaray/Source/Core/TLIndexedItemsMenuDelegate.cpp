/*
 * Rebuilds the tail of a menu before it opens. Items whose represented object is this delegate are
 * stripped from the end, then the subclass is asked for titles, and a separator and one item per
 * title are appended, all carrying the same mark. That mark is the only thing kept from one
 * opening to the next, so no count has to be remembered.
 */
#include "Tessellaray/Source/Core/TLIndexedItemsMenuDelegate.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLMenu.h"

TLIndexedItemsMenuDelegate::TLIndexedItemsMenuDelegate(const QString &action,
                                                       const QString &shortcutsPreferenceKey, QObject *parent)
    : QObject(parent), m_action(action), m_shortcutsPreferenceKey(shortcutsPreferenceKey)
{
}

TLIndexedItemsMenuDelegate::~TLIndexedItemsMenuDelegate() = default;

void TLIndexedItemsMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    removeAddedItems(menu);

    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    const QStringList titles = itemTitles(main ? main->windowController() : nullptr);
    if (titles.isEmpty())
        return;
    platform::MenuItem *separator = platform::MenuItem::separatorItem(menu);
    separator->setRepresentedObject(this);
    menu->addItem(separator);
    for (qsizetype index = 0; index < titles.size(); ++index) {
        auto *item = new platform::MenuItem(titles[index], m_action, menu);
        // The tag counts from 0 and the shortcut number from 1: the third title gets tag 2 and
        // number 3.
        item->setTag(int(index));
        item->setTarget(m_target);
        item->setRepresentedObject(this);
        SetAutoShortcut(menu, item, m_shortcutsPreferenceKey, index + 1);
        menu->addItem(item);
    }
}

void TLIndexedItemsMenuDelegate::removeAddedItems(platform::Menu *menu) const
{
    // Relies on the added items staying last in the menu, because the walk stops at the first item
    // from the end without the mark.
    while (menu->numberOfItems() > 0) {
        const int last = menu->numberOfItems() - 1;
        const platform::MenuItem *item = menu->itemAtIndex(last);
        if (!item || item->representedObject() != this)
            break;
        menu->removeItemAtIndex(last);
    }
}

platform::Menu *TLIndexedItemsMenuDelegate::menuToInstallIn(const QString &action)
{
    platform::Menu *menu = nullptr;
    if (TLMenu::indexOfItemWithAction(action, menu) < 0 || !menu || menu->delegate())
        return nullptr;
    return menu;
}
