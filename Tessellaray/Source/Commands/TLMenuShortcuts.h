#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace platform {
class Menu;
class MenuItem;
} // namespace platform

// The shortcuts of the menu commands as data, and the rules that keep the automatic number
// shortcuts of the dynamic menus (TLMenu's SetAutoShortcut) clear of the fixed ones. A command
// is identified by its action name and tag. Main thread only.
//
// A shortcut record is {"action", "alternate", "key", "modifiers", "tag"}: the key equivalent
// as the menu item holds it (empty for none) and its modifier mask, unmasked.
namespace TLShortcutRecord {
inline const QString actionKey = QStringLiteral("action");
inline const QString alternateKey = QStringLiteral("alternate");
inline const QString keyKey = QStringLiteral("key");
inline const QString modifiersKey = QStringLiteral("modifiers");
inline const QString tagKey = QStringLiteral("tag");
// Nodes of the shortcuts panel's tree add these.
inline const QString titleKey = QStringLiteral("title");
inline const QString childrenKey = QStringLiteral("children");
inline const QString shortcutKey = QStringLiteral("shortcut");
} // namespace TLShortcutRecord

class TLMenuShortcuts
{
public:
    TLMenuShortcuts() = delete;

    // Appends one record per command of the tree, depth first; separators, items without an
    // action, commands already in the array and excluded actions are left out.
    static void addKeyboardShortcutsForMenu(platform::Menu *menu, QVariantList &records,
                                            const QStringList &excludedMethods);
    static QVariantMap recordForItem(const platform::MenuItem *item);
    // Whether an item's key and modifiers are the record's (modifiers compared whole).
    static bool recordMatchesItemShortcut(const QVariantMap &record, const platform::MenuItem *item);
    // Clears the item's shortcut (empty key, no modifiers).
    static void clearShortcut(platform::MenuItem *item);
    static void setShortcut(platform::MenuItem *item, const QString &key, quint32 modifiers);
};

// The actions whose items the menu builders fill, in a fixed order: the eight with automatic
// shortcuts, then the subtitle and audio-track choices. They never take part in the editable
// shortcut table.
const QStringList &ExcludedShortcutMethods();
bool IsExcludedShortcutAction(const QString &action);

// Whether the key and modifiers belong to the automatic shortcuts: the key holds a digit and
// the modifiers are exactly the mask one of the eight preferences chooses.
bool IsReservedAutoShortcut(const QString &key, quint32 modifiers);
// Clears the digit shortcuts 1 to 9 of the mask from the main menu, asking first when a fixed
// command would lose its shortcut; false, with nothing changed, when the person declines.
bool ConfirmAutoShortcutConflicts(quint32 mask);
// Clears the automatic items' digit shortcuts of masks no preference chooses any more; fixed
// commands are never touched.
void ClearUnusedAutoShortcuts();

// The title under which lists and alerts show a command.
QString ShortcutTitleForMenuItem(const platform::MenuItem *item);

// The shortcut as Qt's native text ("Ctrl+Shift+S"; Control reads "Meta"); empty without a
// key. An upper-case letter implies Shift.
QString ShortcutDisplayString(const QString &key, quint32 modifiers);
