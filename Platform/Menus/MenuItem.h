#pragma once

#include <QAction>
#include <QPointer>

namespace platform {

class Menu;

// A menu command: its action name and tag identify it (shortcut files and speech commands
// store the pair), and choosing it sends the action to its target or, without one, through
// the responder chain of the active window.
class MenuItem : public QAction
{
    Q_OBJECT

public:
    explicit MenuItem(const QString &title = QString(), const QString &action = QString(), QObject *parent = nullptr);
    static MenuItem *separatorItem(QObject *parent = nullptr);

    // The title as shown, with no mnemonic markers ("&" stays an ampersand).
    QString title() const;
    void setTitle(const QString &title);

    QString actionName() const { return m_actionName; }
    void setActionName(const QString &action) { m_actionName = action; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // A responder object (nullptr: the first responder of the chain that answers the action).
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    QObject *representedObject() const { return m_representedObject; }
    void setRepresentedObject(QObject *object) { m_representedObject = object; }

    // The key equivalent (one character, or a Qt key name) with a ModifierFlag mask; the Qt
    // shortcut of the item follows them.
    QString keyEquivalent() const { return m_keyEquivalent; }
    quint32 keyEquivalentModifierMask() const { return m_modifierMask; }
    void setKeyEquivalent(const QString &key);
    void setKeyEquivalentModifierMask(quint32 mask);

    bool isAlternate() const { return m_alternate; }
    void setAlternate(bool alternate) { m_alternate = alternate; }

    Menu *submenu() const;
    void setSubmenu(Menu *submenu);
    // The menu that holds the item (the first, when it is in several).
    Menu *parentMenu() const;

    // Mixed is the state of an item whose window is minimised or edited.
    enum class State { Off, On, Mixed };
    State state() const { return m_state; }
    void setState(State state);

private:
    void updateShortcut();
    void sendAction();

    QString m_actionName;
    int m_tag = 0;
    QPointer<QObject> m_target;
    QPointer<QObject> m_representedObject;
    QString m_keyEquivalent;
    quint32 m_modifierMask = 0;
    bool m_alternate = false;
    State m_state = State::Off;
};

} // namespace platform
