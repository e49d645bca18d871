#include "Tessellaray/Source/Core/TLMenu.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QObject>

#include <functional>

using platform::Menu;
using platform::MenuItem;

namespace {

using ItemTest = std::function<bool(const MenuItem *)>;

int indexOfItem(const ItemTest &matches, Menu *&parent)
{
    Menu *start = parent;
    parent = nullptr;
    if (!start) {
        auto *app = platform::Application::shared();
        start = app ? app->mainMenu() : nullptr;
    }
    if (!start)
        return -1;
    const QList<MenuItem *> items = start->items();
    for (int index = 0; index < items.size(); ++index) {
        MenuItem *item = items.at(index);
        if (matches(item)) {
            parent = start;
            return index;
        }
        if (Menu *submenu = item->submenu()) {
            Menu *found = submenu;
            const int subindex = indexOfItem(matches, found);
            if (subindex >= 0) {
                parent = found;
                return subindex;
            }
        }
    }
    return -1;
}

MenuItem *commandItem(Menu *menu, const ItemTest &matches)
{
    if (!menu)
        return nullptr;
    for (MenuItem *item : menu->items()) {
        if (Menu *submenu = item->submenu()) {
            if (MenuItem *found = commandItem(submenu, matches))
                return found;
        } else if (matches(item)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

int TLMenu::indexOfItemWithAction(const QString &action, Menu *&parent)
{
    return indexOfItem([&](const MenuItem *item) { return item->actionName() == action; }, parent);
}

int TLMenu::indexOfItemWithAction(const QString &action, int tag, Menu *&parent)
{
    return indexOfItem([&](const MenuItem *item) { return item->actionName() == action && item->tag() == tag; },
                       parent);
}

int TLMenu::indexOfItemWithTarget(const QObject *target, const QString &action, Menu *&parent)
{
    return indexOfItem([&](const MenuItem *item) { return item->target() == target && item->actionName() == action; },
                       parent);
}

MenuItem *TLMenu::itemInMenu(Menu *menu, const QString &action, int tag)
{
    return commandItem(menu, [&](const MenuItem *item) { return item->actionName() == action && item->tag() == tag; });
}

MenuItem *TLMenu::itemInMenu(Menu *menu, const QString &key, quint32 modifiers)
{
    if (key.isEmpty())
        return nullptr;
    return commandItem(menu, [&](const MenuItem *item) {
        return item->keyEquivalent() == key
               && ShortcutModifierFlags(item->keyEquivalentModifierMask()) == ShortcutModifierFlags(modifiers);
    });
}

Menu *TLMenu::copyMenu(const Menu *menu, QWidget *parent)
{
    auto *copy = new Menu(menu->title(), parent);
    copy->setDelegate(menu->delegate());
    for (MenuItem *item : menu->items()) {
        if (item->isSeparator()) {
            copy->addItem(MenuItem::separatorItem(copy));
            continue;
        }
        auto *itemCopy = new MenuItem(item->title(), item->actionName(), copy);
        itemCopy->setTag(item->tag());
        itemCopy->setTarget(item->target());
        itemCopy->setRepresentedObject(item->representedObject());
        itemCopy->setEnabled(item->isEnabled());
        itemCopy->setState(item->state());
        itemCopy->setIcon(item->icon());
        if (item->submenu())
            itemCopy->setSubmenu(copyMenu(item->submenu(), copy));
        copy->addItem(itemCopy);
    }
    return copy;
}

void TLMenu::removeExtraSeparators(Menu *menu)
{
    if (!menu)
        return;
    int index = 0;
    while (index < menu->numberOfItems()) {
        MenuItem *item = menu->itemAtIndex(index);
        if (!item->isSeparator()) {
            ++index;
        } else if (index == 0) {
            menu->removeItemAtIndex(0);
        } else if (index + 1 < menu->numberOfItems() && menu->itemAtIndex(index + 1)->isSeparator()) {
            menu->removeItemAtIndex(index);
        } else if (index + 1 == menu->numberOfItems()) {
            menu->removeItemAtIndex(index);
        } else {
            ++index;
        }
    }
}

void TLMenu::setAllItemsTargetWindow(Menu *menu, platform::Window *window)
{
    if (!menu || !window)
        return;
    for (MenuItem *item : menu->items()) {
        if (Menu *submenu = item->submenu())
            setAllItemsTargetWindow(submenu, window);
        if (item->actionName().isEmpty())
            continue;
        platform::WindowController *controller = window->windowController();
        const QList<QObject *> candidates{window, dynamic_cast<QObject *>(window->delegate()),
                                          static_cast<QObject *>(controller),
                                          controller ? static_cast<QObject *>(controller->document()) : nullptr};
        for (QObject *candidate : candidates) {
            auto *responder = dynamic_cast<platform::Responder *>(candidate);
            if (responder && responder->respondsToAction(item->actionName())) {
                item->setTarget(candidate);
                break;
            }
        }
    }
}

quint32 ShortcutModifierFlags(quint32 flags)
{
    return flags & platform::ShortcutModifierMask;
}

quint32 AutoShortcutModifiers(qint64 value)
{
    using namespace platform;
    switch (value) {
    case 0:
        return 0;
    case 2:
        return ModifierCommand | ModifierOption;
    case 3:
        return ModifierCommand | ModifierControl;
    case 4:
        return ModifierCommand | ModifierControl | ModifierOption;
    case 5:
        return ModifierCommand | ModifierOption | ModifierShift;
    default:
        return ModifierCommand;
    }
}

const QStringList &AutoShortcutPreferenceKeys()
{
    static const QStringList keys{AutoShortcutsApplications, AutoShortcutsChapters, AutoShortcutsFolders,
                                  AutoShortcutsKeywords,     AutoShortcutsLabels,   AutoShortcutsPages,
                                  AutoShortcutsRatings,      AutoShortcutsWindows};
    return keys;
}

void SetAutoShortcut(Menu *menu, MenuItem *item, const QString &preferenceKey, qint64 position)
{
    if (!item)
        return;
    auto *app = platform::Application::shared();
    Menu *mainMenu = app ? app->mainMenu() : nullptr;
    Menu *super = menu ? menu->supermenu() : nullptr;
    const bool inMainMenu = mainMenu && super && (super == mainMenu || super->supermenu() == mainMenu);
    const qint64 value = TLPreferences::intForKey(preferenceKey);
    if (position >= 1 && position <= 9 && value != 0 && inMainMenu) {
        item->setKeyEquivalentModifierMask(AutoShortcutModifiers(value));
        item->setKeyEquivalent(QString::number(position));
    } else {
        item->setKeyEquivalentModifierMask(0);
        item->setKeyEquivalent(QString());
    }
}

platform::MenuItem *TLMenu::itemHoldingAction(platform::Menu *menu, const QString &action)
{
    if (!menu)
        return nullptr;
    for (platform::MenuItem *item : menu->items()) {
        platform::Menu *inner = item->submenu();
        if (inner && indexOfItemWithAction(action, inner) >= 0)
            return item;
    }
    return nullptr;
}
