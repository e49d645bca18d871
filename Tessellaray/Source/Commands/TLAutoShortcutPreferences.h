#pragma once

#include <QObject>
#include <QString>

// Keeps the automatic number shortcuts of the dynamic menus apart from each other and from the
// fixed commands whenever one of the eight automatic-shortcut preferences changes, from launch
// on: no two menus share one choice of modifiers; a choice that would take digits fixed
// commands hold asks first ("Shortcuts already in use"), and the shortcuts are saved when they
// lose them; stale automatic shortcuts are cleared, the automatic items take the new choice at
// once, and TLAutoKeyboardShortcutsChanged is posted. One instance for the process, owned by
// the application. Main thread only.
class TLAutoShortcutPreferences : public QObject
{
    Q_OBJECT

public:
    static inline const QString ChangedNotification = QStringLiteral("TLAutoKeyboardShortcutsChanged");

    // Starts watching the preferences; once, at launch. Later calls do nothing.
    static void startObserving();
    ~TLAutoShortcutPreferences() override;

    // The reaction to a change of the preference.
    void preferenceChanged(const QString &key);

private:
    explicit TLAutoShortcutPreferences(QObject *parent);
};
