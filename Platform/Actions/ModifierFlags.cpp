#include "Platform/Actions/ModifierFlags.h"

namespace platform {

quint32 modifierMaskFromQt(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ModifierShift;
    if (modifiers & Qt::MetaModifier)
        mask |= ModifierControl;
    if (modifiers & Qt::AltModifier)
        mask |= ModifierOption;
    if (modifiers & Qt::ControlModifier)
        mask |= ModifierCommand;
    return mask;
}

Qt::KeyboardModifiers qtModifiersFromMask(quint32 mask)
{
    Qt::KeyboardModifiers modifiers;
    if (mask & ModifierShift)
        modifiers |= Qt::ShiftModifier;
    if (mask & ModifierControl)
        modifiers |= Qt::MetaModifier;
    if (mask & ModifierOption)
        modifiers |= Qt::AltModifier;
    if (mask & ModifierCommand)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

QKeySequence keySequenceForKeyEquivalent(const QString &key, quint32 mask)
{
    if (key.isEmpty())
        return QKeySequence();
    const QKeySequence keyOnly = QKeySequence::fromString(key.size() == 1 ? key.toUpper() : key,
                                                          QKeySequence::PortableText);
    if (keyOnly.isEmpty())
        return QKeySequence();
    // An upper-case letter is typed with Shift.
    if (key.size() == 1 && key.at(0).isUpper())
        mask |= ModifierShift;
    // A symbol that is only ever typed with Shift carries it in itself: X11 reports Ctrl+Shift
    // and grave as Ctrl+~, so a sequence that also names the Shift would never match.
    static const QString shiftedSymbols = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    if (key.size() == 1 && shiftedSymbols.contains(key.at(0)))
        mask &= ~quint32(ModifierShift);
    return QKeySequence(QKeyCombination(qtModifiersFromMask(mask), keyOnly[0].key()));
}

} // namespace platform
