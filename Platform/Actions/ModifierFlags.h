#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

namespace platform {

// Modifier masks of key equivalents and key events, with the values menus, shortcut files and
// preferences store. Command is the program's main shortcut modifier: Ctrl on Linux keyboards;
// Option is Alt and Control is the Super/Meta key.
enum ModifierFlag : quint32 {
    ModifierCapsLock = 0x10000,
    ModifierShift = 0x20000,
    ModifierControl = 0x40000,
    ModifierOption = 0x80000,
    ModifierCommand = 0x100000,
    // Set on events of keys of the numeric keypad.
    ModifierNumericPad = 0x200000,
};

// The four modifiers that count for shortcuts.
inline constexpr quint32 ShortcutModifierMask = 0x1e0000;

quint32 modifierMaskFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersFromMask(quint32 mask);
// The Qt shortcut of a key equivalent (one character, or a named key such as "Escape"); empty
// when there is no key.
QKeySequence keySequenceForKeyEquivalent(const QString &key, quint32 mask);

} // namespace platform
