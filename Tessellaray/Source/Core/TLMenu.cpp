/*
 * Searches, copies and tidies menu trees, points their items at a window's objects, and hands out
 * the automatic number shortcuts. Two recursive walks carry the searches: indexOfItem also tests
 * items that own submenus, while commandItem tests only items without one. SetAutoShortcut notes
 * the preference and position on the item itself, and ReapplyAutoShortcuts later walks the main
 * menu and repeats the call from those notes. A command with a fixed shortcut takes precedence
 * over an automatic one.
 */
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

// The parent argument is both input and result: it names the menu to start from and is cleared at
// once, so a failed search leaves it null. The index returned counts within the menu that holds
// the item, not within the start menu: a match on the third item of a submenu gives 2, with parent
// set to that submenu.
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
            // A separate variable goes into the recursion because the call overwrites it, with the
            // holding menu or with null. It is not null on the way in, so the fallback to the main
            // menu applies just to the outermost call.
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
        // An item with a submenu is never tested itself, even if that submenu is empty or has no
        // match.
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

// Targets are compared by address, so a null target matches items whose target is null.
int TLMenu::indexOfItemWithTarget(const QObject *target, const QString &action, Menu *&parent)
{
    return indexOfItem([&](const MenuItem *item) { return item->target() == target && item->actionName() == action; },
                       parent);
}

MenuItem *TLMenu::itemInMenu(Menu *menu, const QString &action, int tag)
{
    return commandItem(menu, [&](const MenuItem *item) { return item->actionName() == action && item->tag() == tag; });
}

MenuItem *TLMenu::itemInMenu(Menu *menu, const QString &key, quint32 modifiers, const ItemTest &accepts)
{
    if (key.isEmpty())
        return nullptr;
    // Compared as the keys a person presses: "P" with Ctrl and "p" with Ctrl+Shift are one
    // shortcut. A key Qt cannot name is compared as it is written.
    const QKeySequence wanted = platform::keySequenceForKeyEquivalent(key, ShortcutModifierFlags(modifiers));
    // The filter runs before the keys are compared, so a rejected item does not end the search and
    // a later one with the same shortcut can still be found. Bits outside the shortcut modifiers
    // are dropped on both sides.
    return commandItem(menu, [&](const MenuItem *item) {
        if (item->keyEquivalent().isEmpty() || (accepts && !accepts(item)))
            return false;
        const quint32 itemModifiers = ShortcutModifierFlags(item->keyEquivalentModifierMask());
        if (!wanted.isEmpty())
            return platform::keySequenceForKeyEquivalent(item->keyEquivalent(), itemModifiers) == wanted;
        return item->keyEquivalent() == key && itemModifiers == ShortcutModifierFlags(modifiers);
    });
}

// The menu must not be null. Each submenu is copied recursively with the new menu as its parent.
// Key equivalents are left out, as are the automatic-shortcut properties: a copy that carried them
// would put the same shortcut on two items. State, icon and enabling are those of the moment of
// copying and do not follow later changes.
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
    // After a removal the index stays put, because the next item has moved into its place.
    // Separator, A, separator, separator, B, separator loses its first item, then one of the
    // doubled pair, then the last, leaving A, separator, B. Submenus are not tidied.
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
        // The submenu is handled before the check for an action, since an item that merely opens a
        // submenu may have no action of its own.
        if (Menu *submenu = item->submenu())
            setAllItemsTargetWindow(submenu, window);
        if (item->actionName().isEmpty())
            continue;
        platform::WindowController *controller = window->windowController();
        // The order decides which object wins when several answer the action. Null candidates are
        // harmless, as the cast below yields null for them. If none answers, the item keeps the
        // target it had.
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
    // Value 1 ends up here, along with values outside the list, such as 9.
    default:
        return ModifierCommand;
    }
}

const QStringList &AutoShortcutPreferenceKeys()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers.
    static const QStringList keys{AutoShortcutsApplications, AutoShortcutsChapters, AutoShortcutsFolders,
                                  AutoShortcutsKeywords,     AutoShortcutsLabels,   AutoShortcutsPages,
                                  AutoShortcutsRatings,      AutoShortcutsWindows};
    return keys;
}

namespace {

// What SetAutoShortcut was given for an item, so that a changed preference reaches items
// built before it changed.
const char *const autoShortcutPreferenceProperty = "TLAutoShortcutPreference";
const char *const autoShortcutPositionProperty = "TLAutoShortcutPosition";

bool isAutomatic(const MenuItem *item)
{
    // An item that was never passed to SetAutoShortcut lacks the property, which reads as an
    // invalid QVariant.
    return item->property(autoShortcutPreferenceProperty).isValid();
}

// A command whose shortcut is its own (not an automatic one) holds the keys.
bool heldByFixedCommand(Menu *mainMenu, const QString &key, quint32 mask)
{
    const QKeySequence keys = platform::keySequenceForKeyEquivalent(key, mask);
    // Automatic items are left out of the search. Otherwise an item that already carries its digit
    // would count as the holder and lose it when the shortcuts are applied again.
    return commandItem(mainMenu, [&](const MenuItem *item) {
               return !isAutomatic(item) && !item->keyEquivalent().isEmpty()
                      && platform::keySequenceForKeyEquivalent(item->keyEquivalent(),
                                                               ShortcutModifierFlags(item->keyEquivalentModifierMask()))
                             == keys;
           })
           != nullptr;
}

// Passes on the menu that directly holds the item, since SetAutoShortcut judges by that menu's
// place in the tree.
void reapplyAutoShortcuts(Menu *menu)
{
    if (!menu)
        return;
    for (MenuItem *item : menu->items()) {
        if (Menu *submenu = item->submenu())
            reapplyAutoShortcuts(submenu);
        else if (isAutomatic(item))
            SetAutoShortcut(menu, item, item->property(autoShortcutPreferenceProperty).toString(),
                            item->property(autoShortcutPositionProperty).toLongLong());
    }
}

} // namespace

void SetAutoShortcut(Menu *menu, MenuItem *item, const QString &preferenceKey, qint64 position)
{
    if (!item)
        return;
    // Noted before any check, so an item that gets no shortcut now can still receive one from
    // ReapplyAutoShortcuts when the preference changes.
    item->setProperty(autoShortcutPreferenceProperty, preferenceKey);
    item->setProperty(autoShortcutPositionProperty, position);
    auto *app = platform::Application::shared();
    Menu *mainMenu = app ? app->mainMenu() : nullptr;
    Menu *super = menu ? menu->supermenu() : nullptr;
    // A menu directly in the main menu passes by the first comparison, and a submenu of such a
    // menu by the second. Anything deeper, or a menu without a supermenu, gets no shortcut.
    const bool inMainMenu = mainMenu && super && (super == mainMenu || super->supermenu() == mainMenu);
    const qint64 value = TLPreferences::intForKey(preferenceKey);
    const QString key = QString::number(position);
    // For position 3 and a preference of 2 this makes "3" with Command and Option. A preference of
    // 0 gives an empty mask too, so it is tested separately below; the mask alone would leave a
    // bare digit as the shortcut.
    const quint32 mask = AutoShortcutModifiers(value);
    // Two items with one shortcut both go dead in Qt: a digit a command keeps for itself (the
    // person declined to give it up) stays that command's.
    if (position >= 1 && position <= 9 && value != 0 && inMainMenu && !heldByFixedCommand(mainMenu, key, mask)) {
        item->setKeyEquivalentModifierMask(mask);
        item->setKeyEquivalent(key);
    } else {
        // Clearing matters for an item that had a digit before, for instance after the preference
        // was switched to 0.
        item->setKeyEquivalentModifierMask(0);
        item->setKeyEquivalent(QString());
    }
}

void ReapplyAutoShortcuts()
{
    auto *app = platform::Application::shared();
    reapplyAutoShortcuts(app ? app->mainMenu() : nullptr);
}

platform::MenuItem *TLMenu::itemHoldingAction(platform::Menu *menu, const QString &action)
{
    if (!menu)
        return nullptr;
    for (platform::MenuItem *item : menu->items()) {
        platform::Menu *inner = item->submenu();
        // The check for a submenu is needed because a null start menu would make the search run
        // through the main menu instead. The search also moves inner to the menu where the action
        // was found, so the item of the outer menu is what is returned.
        if (inner && indexOfItemWithAction(action, inner) >= 0)
            return item;
    }
    return nullptr;
}
