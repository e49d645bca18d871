/*
 * Reads the commands of the live menus into shortcut records, writes key equivalents back to
 * single items, and keeps the automatic digit shortcuts apart from the fixed ones. No table is
 * kept here: each lookup asks the menu items or the preferences again. The preferences store small
 * choice values, which AutoShortcutModifiers turns into modifier masks before they are compared
 * with an item or a shortcut. ExcludedShortcutMethods draws the line between both kinds of
 * command: listed actions get no record, raise no conflict question, and are the ones the cleanup
 * looks for.
 */
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>
#include <QPointer>

using platform::Menu;
using platform::MenuItem;

namespace {

Menu *mainMenu()
{
    auto *app = platform::Application::shared();
    return app ? app->mainMenu() : nullptr;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("TLMenuShortcuts", text);
}

// The identity of a command is action plus tag, so the same action with tags 1 and 2 makes two
// records. Tags are compared as 64-bit values, the form recordForItem stores them in.
bool containsRecord(const QVariantList &records, const QString &action, int tag)
{
    for (const QVariant &record : records) {
        const QVariantMap map = record.toMap();
        if (map.value(TLShortcutRecord::actionKey).toString() == action
            && map.value(TLShortcutRecord::tagKey).toLongLong() == tag)
            return true;
    }
    return false;
}

} // namespace

void TLMenuShortcuts::addKeyboardShortcutsForMenu(Menu *menu, QVariantList &records, const QStringList &excludedMethods)
{
    if (!menu)
        return;
    for (MenuItem *item : menu->items()) {
        // An item with a submenu only leads to its children and gets no record itself, even if it
        // has an action.
        if (Menu *submenu = item->submenu()) {
            addKeyboardShortcutsForMenu(submenu, records, excludedMethods);
            continue;
        }
        if (item->isSeparator() || item->actionName().isEmpty())
            continue;
        // The same array goes through the whole recursion, so duplicates are found across submenus
        // as well; the item met first supplies the record, and a later one with another key is
        // ignored.
        if (containsRecord(records, item->actionName(), item->tag()) || excludedMethods.contains(item->actionName()))
            continue;
        records.append(recordForItem(item));
    }
}

QVariantMap TLMenuShortcuts::recordForItem(const MenuItem *item)
{
    return {{TLShortcutRecord::actionKey, item->actionName()},
            {TLShortcutRecord::alternateKey, item->isAlternate()},
            {TLShortcutRecord::keyKey, item->keyEquivalent()},
            {TLShortcutRecord::modifiersKey, qint64(item->keyEquivalentModifierMask())},
            {TLShortcutRecord::tagKey, qint64(item->tag())}};
}

bool TLMenuShortcuts::recordMatchesItemShortcut(const QVariantMap &record, const MenuItem *item)
{
    // The stored mask is a qint64 made from the item's mask, so both sides are widened the same
    // way before comparing.
    return record.value(TLShortcutRecord::keyKey).toString() == item->keyEquivalent()
           && record.value(TLShortcutRecord::modifiersKey).toLongLong() == qint64(item->keyEquivalentModifierMask());
}

void TLMenuShortcuts::clearShortcut(MenuItem *item)
{
    // A null item is fine here, as setShortcut returns at once; ConfirmAutoShortcutConflicts
    // relies on that.
    setShortcut(item, QString(), 0);
}

void TLMenuShortcuts::setShortcut(MenuItem *item, const QString &key, quint32 modifiers)
{
    if (!item)
        return;
    item->setKeyEquivalentModifierMask(modifiers);
    item->setKeyEquivalent(key);
}

const QStringList &ExcludedShortcutMethods()
{
    static const QStringList methods{
        QStringLiteral("applyKeywordToSelection:"), QStringLiteral("moveFileToFolder:"),
        QStringLiteral("openWithApplication:"),     QStringLiteral("selectWindowMenuWindow:"),
        QStringLiteral("setFileLabel:"),            QStringLiteral("setFileRating:"),
        QStringLiteral("setPage:"),                 QStringLiteral("setChapter:"),
        QStringLiteral("setSubtitle:"),             QStringLiteral("setAudioTrack:"),
    };
    return methods;
}

bool IsExcludedShortcutAction(const QString &action)
{
    return !action.isEmpty() && ExcludedShortcutMethods().contains(action);
}

bool IsReservedAutoShortcut(const QString &key, quint32 modifiers)
{
    const bool hasDigit = std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit)
        return false;
    const QStringList &keys = AutoShortcutPreferenceKeys();
    // The whole mask must be equal, so a digit with one more modifier than a chosen mask is not
    // reserved.
    return std::any_of(keys.cbegin(), keys.cend(), [modifiers](const QString &preference) {
        return AutoShortcutModifiers(TLPreferences::intForKey(preference)) == modifiers;
    });
}

bool ConfirmAutoShortcutConflicts(quint32 mask)
{
    Menu *menu = mainMenu();
    bool conflict = false;
    // The search ends at the first digit held by a fixed command, since one is enough to ask. An
    // excluded action under the mask is no conflict.
    for (int n = 1; n <= 9 && !conflict; ++n) {
        const MenuItem *item = TLMenu::itemInMenu(menu, QString::number(n), mask);
        conflict = item && !IsExcludedShortcutAction(item->actionName());
    }
    if (conflict) {
        platform::Alert alert;
        alert.messageText = tr("Shortcuts already in use");
        alert.informativeText = tr("One or more of the auto shortcuts are already in use for other things. Remove them?");
        alert.addButton(tr("Remove"));
        alert.addButton(tr("Don't Remove"));
        if (alert.runModal() != platform::Alert::FirstButtonReturn)
            return false;
    }
    // This also runs when there was no conflict, so the digits are freed from automatic items too.
    // A digit without an item passes null, which is ignored.
    for (int n = 1; n <= 9; ++n)
        TLMenuShortcuts::clearShortcut(TLMenu::itemInMenu(menu, QString::number(n), mask));
    return true;
}

void ClearUnusedAutoShortcuts()
{
    QList<qint64> used;
    // The raw choice values are collected, not masks: with only 1 and 3 in use, the digits of
    // choices 2, 4 and 5 are cleared below.
    for (const QString &preference : AutoShortcutPreferenceKeys())
        used.append(TLPreferences::intForKey(preference));
    Menu *menu = mainMenu();
    for (qint64 value = 1; value <= 5; ++value) {
        if (used.contains(value))
            continue;
        for (int n = 1; n <= 9; ++n) {
            // The fixed commands that hold Ctrl+Alt digits keep them.
            MenuItem *item = TLMenu::itemInMenu(menu, QString::number(n), AutoShortcutModifiers(value),
                                                [](const MenuItem *candidate) {
                                                    return IsExcludedShortcutAction(candidate->actionName());
                                                });
            if (item)
                TLMenuShortcuts::clearShortcut(item);
        }
    }
}

QString ShortcutTitleForMenuItem(const MenuItem *item)
{
    if (!item)
        return {};
    QString title = item->title();
    // The application menu is the one that holds the About command; it has no title of its own.
    static const QPointer<Menu> applicationMenu = [] {
        // The lookup runs once, at the first call, so the menus must be built by then. The
        // QPointer becomes null if that menu is destroyed, and the title then stays empty.
        Menu *parent = nullptr;
        TLMenu::indexOfItemWithAction(QStringLiteral("orderFrontStandardAboutPanel:"), parent);
        return parent;
    }();
    // The null test matters: without it an untitled item that has no submenu would equal a null
    // applicationMenu and take the program's name.
    if (title.isEmpty() && applicationMenu && item->submenu() == applicationMenu)
        title = QCoreApplication::applicationName();
    if (item->actionName() == QLatin1String("openRecentItem:"))
        title = tr("Open Most Recent Item");
    // The tag is the rating shown, so tag 3 reads "Rating 3".
    if (item->actionName() == QLatin1String("setFileRating:"))
        title = QStringLiteral("%1 %2").arg(tr("Rating")).arg(item->tag());
    return title;
}

QString ShortcutDisplayString(const QString &key, quint32 modifiers)
{
    if (key.isEmpty())
        return {};
    // The Qt shortcut adds the Shift an upper-case letter implies.
    const QKeySequence sequence = platform::keySequenceForKeyEquivalent(key, ShortcutModifierFlags(modifiers));
    // A key that gives no Qt sequence is shown as it is, so a command with a key never looks as if
    // it had none.
    return sequence.isEmpty() ? key : sequence.toString(QKeySequence::NativeText);
}
