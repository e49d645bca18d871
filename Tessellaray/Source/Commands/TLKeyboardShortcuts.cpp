/*
 * Takes a snapshot of the shortcuts the main menu starts with, lays those of a property list file
 * over them and writes back the ones that differ. The snapshot is taken once and not renewed, so
 * it must come before the file is applied, as initializeKeyboardShortcuts() sees to. The menu
 * items themselves hold the current shortcuts: loading sets them and saving reads them. The Open
 * Recent command goes beside the menu walk, through the three functions that openRecentAccess()
 * supplies.
 */
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Commands/TLCommandsLogging.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::Menu;
using platform::MenuItem;
using namespace TLShortcutRecord;

const QString TLKeyboardShortcuts::fileName = QStringLiteral("Keyboard Shortcuts.plist");
const QString TLKeyboardShortcuts::openRecentItemAction = QStringLiteral("openRecentItem:");

namespace {

const QString shortcutsKey = QStringLiteral("Shortcuts");

// The recent items hold the shortcut once they fill the Open Recent menu of the main menu, as
// they do at launch; before that there is no such command.
TLKeyboardShortcuts::OpenRecentShortcut openRecentAccess()
{
    const QPointer<TLRecentItemsController> recent = TLRecentItemsController::sharedInstance();
    if (!recent->menu())
        return {};
    // The functions hold a QPointer, so they may outlive the recent items: reading then gives an
    // empty key and no modifiers, and setting does nothing.
    return {[recent] { return recent ? recent->shortcut() : QString(); },
            [recent] { return recent ? recent->shortcutModifier() : quint32(0); },
            [recent](const QString &key, quint32 modifiers) {
                if (!recent)
                    return;
                recent->setShortcut(key);
                recent->setShortcutModifier(modifiers);
            }};
}

QVariantMap openRecentRecord(const TLKeyboardShortcuts::OpenRecentShortcut &access)
{
    return {{actionKey, TLKeyboardShortcuts::openRecentItemAction},
            {alternateKey, false},
            {keyKey, access.key()},
            {modifiersKey, qint64(access.modifiers())},
            {tagKey, qint64(0)}};
}

// A changed shortcut is written when it has a key, or when it lost its default's key; a change
// of modifiers alone between two empty keys means nothing.
bool differsWorthWriting(const QVariantMap &current, const QVariantMap &defaults)
{
    // "o" with 0x120000 against a default of "o" with 0x100000 is written, and so is an empty key
    // against "o", which keeps the removal for the next launch. An empty key with 0x100000 against
    // an empty key with 0 is not.
    const QString key = current.value(keyKey).toString();
    const QString defaultKey = defaults.value(keyKey).toString();
    const bool unchanged = key == defaultKey
                           && current.value(modifiersKey).toLongLong() == defaults.value(modifiersKey).toLongLong();
    return !unchanged && (!key.isEmpty() || !defaultKey.isEmpty());
}

} // namespace

TLKeyboardShortcuts::OpenRecentShortcut TLKeyboardShortcuts::openRecentShortcut()
{
    return openRecentAccess();
}

TLKeyboardShortcuts &TLKeyboardShortcuts::shared()
{
    // Built on the first call with the main menu of that moment. A call made before the
    // application has its menu would leave the object without one for good.
    static TLKeyboardShortcuts shortcuts(
        platform::Application::shared() ? platform::Application::shared()->mainMenu() : nullptr,
        QDir(TLApplication::supportFolderPath()).filePath(fileName));
    return shortcuts;
}

TLKeyboardShortcuts::TLKeyboardShortcuts(Menu *mainMenu, const QString &filePath)
    : m_mainMenu(mainMenu), m_filePath(filePath)
{
}

Menu *TLKeyboardShortcuts::mainMenu() const
{
    return m_mainMenu;
}

QVariantList TLKeyboardShortcuts::defaultKeyboardShortcuts()
{
    // An optional, not an empty list, marks that nothing was collected yet, so a menu without
    // commands is not walked again.
    if (!m_defaults) {
        QVariantList records;
        TLMenuShortcuts::addKeyboardShortcutsForMenu(m_mainMenu, records, ExcludedShortcutMethods());
        // The recent items must have their menu by this first call. Otherwise their command has no
        // default, and saveKeyboardShortcuts() leaves it out.
        if (openRecentAccess().isValid())
            records.append(openRecentRecord(openRecentAccess()));
        m_defaults = records;
    }
    return *m_defaults;
}

std::optional<QVariantMap> TLKeyboardShortcuts::defaultKeyboardShortcutForAction(const QString &action, int tag)
{
    if (action.isEmpty())
        return std::nullopt;
    for (const QVariant &entry : defaultKeyboardShortcuts()) {
        const QVariantMap record = entry.toMap();
        if (record.value(actionKey).toString() == action && qint32(record.value(tagKey).toLongLong()) == tag)
            return record;
    }
    return std::nullopt;
}

void TLKeyboardShortcuts::initializeKeyboardShortcuts()
{
    // Called for its snapshot alone; after loadCustomShortcuts() the menus would show changed
    // shortcuts as if they were defaults.
    defaultKeyboardShortcuts();
    loadCustomShortcuts();
    validateKeyboardShortcuts();
}

void TLKeyboardShortcuts::loadCustomShortcuts()
{
    if (!QFileInfo::exists(m_filePath))
        return;
    QString error;
    const QVariant contents = platform::PropertyList::readFile(m_filePath, &error);
    const QVariant shortcuts = contents.toMap().value(shortcutsKey);
    // Contents that are no dictionary convert to an empty map, and a missing key gives an invalid
    // value, so this one type test covers both as well as an entry of the wrong type.
    if (shortcuts.typeId() != QMetaType::QVariantList) {
        qCWarning(lcCommands, "The keyboard shortcuts in %s are not used: %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(error.isEmpty() ? QStringLiteral("no list of shortcuts") : error));
        return;
    }
    const QVariantList entries = shortcuts.toList();
    // Keys are freed first, so a key moved to another command leaves its old owner whichever
    // of the two comes first in the file.
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString key = entry.value(keyKey).toString();
        // An entry with an empty key records a removed shortcut and takes no key from another
        // command. At launch the menus still carry their defaults in this loop; once the second
        // loop has begun, the holder found could be a command the file has just set.
        if (!key.isEmpty())
            TLMenuShortcuts::clearShortcut(
                TLMenu::itemInMenu(m_mainMenu, key, quint32(entry.value(modifiersKey).toLongLong())));
    }
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString key = entry.value(keyKey).toString();
        const auto modifiers = quint32(entry.value(modifiersKey).toLongLong());
        // A combination reserved for automatic shortcuts is not given to a fixed command, which
        // keeps whatever the first loop left it.
        if (IsReservedAutoShortcut(key, modifiers))
            continue;
        const QString action = entry.value(actionKey).toString();
        const auto tag = qint32(entry.value(tagKey).toLongLong());
        if (action == openRecentItemAction && tag == 0 && openRecentAccess().isValid())
            openRecentAccess().set(key, modifiers);
        TLMenuShortcuts::setShortcut(TLMenu::itemInMenu(m_mainMenu, action, tag), key, modifiers);
    }
}

bool TLKeyboardShortcuts::saveKeyboardShortcuts()
{
    QVariantList current;
    TLMenuShortcuts::addKeyboardShortcutsForMenu(m_mainMenu, current, ExcludedShortcutMethods());
    QVariantList entries;
    for (const QVariant &value : std::as_const(current)) {
        const QVariantMap record = value.toMap();
        const QString action = record.value(actionKey).toString();
        // Skipped here because this command's shortcut is held by the recent items and is added
        // once, after the loop.
        if (action == openRecentItemAction)
            continue;
        // A command that was not in the menu when the snapshot was taken has no default to compare
        // with and is not written.
        const auto defaults = defaultKeyboardShortcutForAction(action, qint32(record.value(tagKey).toLongLong()));
        if (defaults && differsWorthWriting(record, *defaults))
            entries.append(record);
    }
    if (openRecentAccess().isValid()) {
        QVariantMap record = openRecentRecord(openRecentAccess());
        // The comparison below reads only key and modifiers, so it does not depend on this field.
        record.remove(alternateKey);
        const auto defaults = defaultKeyboardShortcutForAction(openRecentItemAction, 0);
        if (defaults && differsWorthWriting(record, *defaults))
            entries.append(record);
    }
    // The file is written even when no entry is left. Once all shortcuts are back at their
    // defaults, the empty list replaces the old entries, which would otherwise return at the next
    // launch.
    QString error;
    // The folder comes first: if it cannot be made, the write is not tried and the error text
    // stays empty, by which the message below knows to name the folder as the cause.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())
        || !platform::PropertyList::writeFile(QVariantMap{{shortcutsKey, entries}}, m_filePath,
                                              platform::PropertyList::Format::Xml, &error)) {
        const QString message = QCoreApplication::translate("TLKeyboardShortcuts",
                                                            "The keyboard shortcuts could not be saved to “%1”: %2")
                                    .arg(m_filePath, error.isEmpty() ? QStringLiteral("the folder cannot be made") : error);
        qCWarning(lcCommands, "%s", qUtf8Printable(message));
        TLLogPanelController::sharedInstance()->addEntry(message, true);
        return false;
    }
    return true;
}

void TLKeyboardShortcuts::validateKeyboardShortcuts()
{
    for (const QString &preference : AutoShortcutPreferenceKeys()) {
        const qint32 value = TLPreferences::intForKey(preference);
        if (value < 0 || value == 4 || value > 5)
            TLPreferences::setInt(0, preference);
    }
}
