#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace platform {
class Menu;
class MenuItem;
class Window;
} // namespace platform

// Searches of the menu tree and the automatic number shortcuts of the menus that are built
// on the fly (Window, Page, chapters ...). A menu tree is a menu with every submenu below it.
class TLMenu
{
public:
    TLMenu() = delete;

    // The index of the first item with the action (and tag, or target) in the tree that starts
    // at `parent`, or at the main menu when `parent` is null; `parent` is set to the menu that
    // holds it, nullptr and -1 when there is none. An item is compared before its submenu is
    // searched.
    static int indexOfItemWithAction(const QString &action, platform::Menu *&parent);
    static int indexOfItemWithAction(const QString &action, int tag, platform::Menu *&parent);
    static int indexOfItemWithTarget(const QObject *target, const QString &action, platform::Menu *&parent);

    // The first command item of the tree (items with submenus are not commands: their submenu
    // is searched in their place), depth first.
    static platform::MenuItem *itemInMenu(platform::Menu *menu, const QString &action, int tag);
    // The item of the menu whose submenu (at any depth) holds an item with the action; null
    // when the action is not in a submenu of the menu.
    static platform::MenuItem *itemHoldingAction(platform::Menu *menu, const QString &action);
    // Compared as the key combinations they become (an upper-case letter is the letter with
    // Shift), on the shortcut modifiers of the mask. With a filter, the first such item it accepts:
    // a fixed command may hold the key before an automatic item that still carries it.
    static platform::MenuItem *itemInMenu(platform::Menu *menu, const QString &key, quint32 modifiers,
                                          const std::function<bool(const platform::MenuItem *)> &accepts = {});

    // A menu of copies of the items, submenus included, so that the copy shares no item with
    // the original; it keeps the original's delegate. The parent owns the copy.
    static platform::Menu *copyMenu(const platform::Menu *menu, QWidget *parent);

    // Removes separators at the top and the bottom and doubled ones.
    static void removeExtraSeparators(platform::Menu *menu);

    // Points each item of the tree at the first of the window, its delegate, its controller
    // and that controller's document that answers the item's action.
    static void setAllItemsTargetWindow(platform::Menu *menu, platform::Window *window);
};

// Only Shift, Control, Option and Command count for shortcuts.
quint32 ShortcutModifierFlags(quint32 flags);
// The modifier mask of an automatic-shortcut preference value: 0 none, 1 Command, 2 Command +
// Option, 3 Command + Control, 4 Command + Control + Option, 5 Command + Option + Shift; any
// other value Command.
quint32 AutoShortcutModifiers(qint64 value);
// The eight automatic-shortcut preferences, in their fixed order.
const QStringList &AutoShortcutPreferenceKeys();
// Gives an item of a menu being built its automatic shortcut ("1" to "9" at positions 1 to 9,
// with the modifiers the preference chooses) when the menu hangs directly below the main menu
// or one level deeper and no command of the main menu keeps that shortcut as its own;
// otherwise, and when the preference is 0, clears its shortcut. The item remembers the
// preference and its position for ReapplyAutoShortcuts().
void SetAutoShortcut(platform::Menu *menu, platform::MenuItem *item, const QString &preferenceKey, qint64 position);
// Gives the automatic items of the main menu the shortcuts of the preferences as they are now,
// without waiting for their menus to be built again.
void ReapplyAutoShortcuts();
