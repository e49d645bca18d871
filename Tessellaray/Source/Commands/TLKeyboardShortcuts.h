#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {
class Menu;
}

// The keyboard shortcuts of the menu commands: the shortcuts the main menu carries at launch
// are the defaults; the person's changes are kept in "Keyboard Shortcuts.plist" in the
// application's data folder, which lists only the commands whose shortcut differs from its
// default: {"Shortcuts": [{"action", "tag", "key", "modifiers", "alternate"}]}. Keys and
// modifier masks are stored as menu items hold them (Command 0x100000, Option 0x80000,
// Control 0x40000, Shift 0x20000); the menu items turn them into Qt shortcuts.
//
// The first item of the Open Recent menu ("Open Most Recent Item", action "openRecentItem:",
// tag 0) belongs to the recent items, which hold its shortcut; they are reached through
// OpenRecentShortcut. Main thread only.
class TLKeyboardShortcuts
{
public:
    static const QString fileName; // "Keyboard Shortcuts.plist"
    static const QString openRecentItemAction; // "openRecentItem:"

    // What the recent items give of the Open Most Recent Item shortcut.
    struct OpenRecentShortcut
    {
        std::function<QString()> key;
        std::function<quint32()> modifiers;
        std::function<void(const QString &key, quint32 modifiers)> set;
        bool isValid() const { return key && modifiers && set; }
    };
    // Invalid until the recent items have put their menu into the main menu.
    static OpenRecentShortcut openRecentShortcut();

    // The program's shortcuts, over the application's main menu, in the file in the
    // application's data folder.
    static TLKeyboardShortcuts &shared();
    // Over another menu and file (tests).
    TLKeyboardShortcuts(platform::Menu *mainMenu, const QString &filePath);

    // The records of the menus as they were on the first call (launch), then the Open Recent
    // shortcut's; unchanged afterwards.
    QVariantList defaultKeyboardShortcuts();
    std::optional<QVariantMap> defaultKeyboardShortcutForAction(const QString &action, int tag);

    // Collects the defaults, applies the file, then resets invalid automatic-shortcut
    // preferences. Once, at launch, before windows show.
    void initializeKeyboardShortcuts();
    // Applies the file to the menus and the Open Recent shortcut. A missing or unreadable
    // file changes nothing.
    void loadCustomShortcuts();
    // Writes the commands whose shortcut differs from its default. A failure is reported in
    // the log panel and answered with false; the menus keep their shortcuts.
    [[nodiscard]] bool saveKeyboardShortcuts();
    // Automatic-shortcut preferences that hold anything but 0, 1, 2, 3 or 5 become 0.
    static void validateKeyboardShortcuts();

    QString filePath() const { return m_filePath; }
    platform::Menu *mainMenu() const;

private:
    QPointer<platform::Menu> m_mainMenu;
    QString m_filePath;
    std::optional<QVariantList> m_defaults;
};
