/*
 * Answers a change of an automatic-shortcut preference by settling conflicts first and renewing
 * the shortcuts afterwards. Each observer registered in the constructor leads to
 * preferenceChanged().
 */
#include "Tessellaray/Source/Commands/TLAutoShortcutPreferences.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>
#include <QPointer>

void TLAutoShortcutPreferences::startObserving()
{
    // The guarded pointer turns null when the application deletes the object. Without an
    // application object nothing is created, and a later call can still do it.
    static QPointer<TLAutoShortcutPreferences> instance;
    if (!instance && QCoreApplication::instance())
        instance = new TLAutoShortcutPreferences(QCoreApplication::instance());
}

TLAutoShortcutPreferences::TLAutoShortcutPreferences(QObject *parent) : QObject(parent)
{
    // The key is captured by copy because the callback outlives the loop.
    for (const QString &key : AutoShortcutPreferenceKeys())
        platform::UserDefaults::standard().addObserver(this, key,
                                                       [this, key](const QVariant &) { preferenceChanged(key); });
}

TLAutoShortcutPreferences::~TLAutoShortcutPreferences()
{
    // The callbacks hold this object's address, so they must go before it does.
    platform::UserDefaults::standard().removeObserver(this);
}

void TLAutoShortcutPreferences::preferenceChanged(const QString &key)
{
    const qint32 value = TLPreferences::intForKey(key);
    if (value != 0) {
        // Setting another preference to 0 runs this again for it, with nothing to confirm.
        for (const QString &other : AutoShortcutPreferenceKeys()) {
            // If one menu holds 3 and another is set to 3, the first drops to 0. The value 0
            // itself may be shared.
            if (other != key && TLPreferences::intForKey(other) == value)
                TLPreferences::setInt(0, other);
        }
        // A file that cannot be written is said in the log panel.
        if (ConfirmAutoShortcutConflicts(AutoShortcutModifiers(value)))
            (void)TLKeyboardShortcuts::shared().saveKeyboardShortcuts();
    }
    // Old shortcuts are cleared before the new ones are applied, and observers hear of it last.
    ClearUnusedAutoShortcuts();
    ReapplyAutoShortcuts();
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->post(ChangedNotification);
}
